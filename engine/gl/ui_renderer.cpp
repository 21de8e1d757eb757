#include "engine/gl/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/gl/font_atlas.h"
#include "engine/gl/gl_program.h"
#include "engine/gl/ui_text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace ss::gl {

std::filesystem::path DefaultFontPath(const std::filesystem::path& contentRoot) {
    return contentRoot / kDefaultFont;
}

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Plain rectangles (images without a picture) skip the texture fetch, which is most of the cost
// of a full-screen panel under a software rasteriser.
const char* kSolidFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct Rgba8 {
    uint8_t r, g, b, a;
};

Rgba8 ToRgba8(const Color& c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

struct Scissor {
    bool on = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Scissor&) const = default;
};

// A run of triangles with one texture, blending and clip: a picture's texture, a page of the glyph
// atlas (whose texture exists only once the atlas uploads), or none for a plain colour.
struct Command {
    GLuint texture;
    int glyphPage;
    bool blend;  // off for opaque pictures: the software rasteriser then skips what they cover
    Scissor scissor;
    GLint first;
    GLsizei count;
};

// Restores the switches the UI pass changes, so the 3D pass finds them as it left them.
class SavedState {
public:
    SavedState()
        : blend_(glIsEnabled(GL_BLEND)),
          depth_(glIsEnabled(GL_DEPTH_TEST)),
          cull_(glIsEnabled(GL_CULL_FACE)),
          scissor_(glIsEnabled(GL_SCISSOR_TEST)) {}
    ~SavedState() {
        Set(GL_BLEND, blend_);
        Set(GL_DEPTH_TEST, depth_);
        Set(GL_CULL_FACE, cull_);
        Set(GL_SCISSOR_TEST, scissor_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static void Set(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }
    bool blend_, depth_, cull_, scissor_;
};

// A picture with see-through parts is cut into kCells × kCells cells; texels
// [CellEdge(k, n), CellEdge(k + 1, n)) of a side of n texels make cell k.
constexpr int kCells = 8;
int CellEdge(int k, int n) {
    return k * n / kCells;
}

}  // namespace

struct UiRenderer::Impl {
    GlTextureCache& textures;
    Font font;
    FontAtlas atlas{font};
    GlProgram program, solidProgram;
    GLuint vao = 0, vbo = 0;
    GLsizeiptr vboCapacity = 0;
    GLuint spriteSampler = 0, glyphSampler = 0;
    std::vector<Vertex> vertices;
    std::vector<Command> commands;
    std::set<std::string, std::less<>> warnedFonts;

    // What the next triangles draw with.
    GLuint texture = 0;
    int glyphPage = -1;
    bool blend = true;
    Scissor scissor;
    // Whether each picture is opaque throughout, found on first use.
    std::map<const Texture*, std::pair<std::weak_ptr<Texture>, bool>> opaque;
    // Which cells of a picture with see-through parts show anything (rows from the top), found on
    // first use. A blood splash over the whole screen is mostly nothing, and
    // under a software rasteriser each blended pixel costs a filtered lookup and a blend.
    struct Cells {
        std::weak_ptr<Texture> source;
        std::array<bool, kCells * kCells> shown{};
        bool all = true;
    };
    std::map<const Texture*, Cells> cells;

    Impl(GlTextureCache& t, const std::filesystem::path& fontFile) : textures(t), font(fontFile) {}

    void UsePicture(GLuint tex, bool blended) {
        texture = tex;
        glyphPage = -1;
        blend = blended;
    }
    void UseGlyphPage(int page) {
        texture = 0;
        glyphPage = page;
        blend = true;
    }
    bool IsOpaque(const std::shared_ptr<Texture>& t) {
        auto it = opaque.find(t.get());
        if (it != opaque.end() && !it->second.first.expired()) return it->second.second;
        bool all = !t->pixels.empty();
        for (size_t i = 3; all && i < t->pixels.size(); i += 4) all = t->pixels[i] == 255;
        opaque[t.get()] = {t, all};
        return all;
    }
    // Adds `n` vertices at the end of the list to the current batch, opening one if needed.
    void Commit(size_t n) {
        auto first = static_cast<GLint>(vertices.size() - n);
        if (!commands.empty()) {
            Command& last = commands.back();
            if (last.texture == texture && last.glyphPage == glyphPage && last.blend == blend &&
                last.scissor == scissor && last.first + last.count == first) {
                last.count += static_cast<GLsizei>(n);
                return;
            }
        }
        commands.push_back({texture, glyphPage, blend, scissor, first, static_cast<GLsizei>(n)});
    }
    void Push(float x, float y, float u, float v, Rgba8 c) {
        vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
    }
    // v0 is the texture row at the top edge (y1), as pictures store rows from the top.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba8 c) {
        Push(x0, y0, u0, v1, c);
        Push(x1, y0, u1, v1, c);
        Push(x1, y1, u1, v0, c);
        Push(x0, y0, u0, v1, c);
        Push(x1, y1, u1, v0, c);
        Push(x0, y1, u0, v0, c);
        Commit(6);
    }

    const Cells& CellsOf(const std::shared_ptr<Texture>& t);
    void AddPictureCells(const Cells& shown, int width, int height, const Rect& r, Rgba8 c);
    void AddImage(const Image& image, const Rect& r);
    void AddRadial(const Rect& r, float amount, Rgba8 c);
    void AddText(World& world, const Text& text, const Rect& r, Vector2 pixelsPerUnit);
    void Flush(int width, int height);
};

const UiRenderer::Impl::Cells& UiRenderer::Impl::CellsOf(const std::shared_ptr<Texture>& t) {
    auto it = cells.find(t.get());
    if (it != cells.end() && !it->second.source.expired()) return it->second;
    Cells& c = cells[t.get()];
    c = {t, {}, true};
    c.shown.fill(true);
    if (t->width < kCells || t->height < kCells ||
        t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
        return c;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            // A texel past the edge still reaches into the cell through the bilinear filter.
            const int x0 = std::max(CellEdge(cx, t->width) - 1, 0);
            const int x1 = std::min(CellEdge(cx + 1, t->width) + 1, t->width);
            const int y0 = std::max(CellEdge(cy, t->height) - 1, 0);
            const int y1 = std::min(CellEdge(cy + 1, t->height) + 1, t->height);
            bool any = false;
            for (int y = y0; y < y1 && !any; ++y)
                for (int x = x0; x < x1 && !any; ++x)
                    any = t->pixels[(static_cast<size_t>(y) * t->width + x) * 4 + 3];
            c.shown[cy * kCells + cx] = any;
            c.all = c.all && any;
        }
    return c;
}

// The picture as one quad for each run of cells in a row that show anything. Edges come from one
// table, so neighbouring quads meet exactly and no pixel is blended twice or missed.
void UiRenderer::Impl::AddPictureCells(const Cells& shown, int width, int height, const Rect& r, Rgba8 c) {
    std::array<float, kCells + 1> xs, ys, us, vs;
    for (int k = 0; k <= kCells; ++k) {
        us[k] = static_cast<float>(CellEdge(k, width)) / static_cast<float>(width);
        vs[k] = static_cast<float>(CellEdge(k, height)) / static_cast<float>(height);
        xs[k] = k == kCells ? r.xMax() : r.xMin() + r.width * us[k];
        ys[k] = k == kCells ? r.yMin() : r.yMax() - r.height * vs[k];  // v grows downwards
    }
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells;) {
            if (!shown.shown[cy * kCells + cx]) {
                ++cx;
                continue;
            }
            int end = cx + 1;
            while (end < kCells && shown.shown[cy * kCells + end]) ++end;
            Quad(xs[cx], ys[cy + 1], xs[end], ys[cy], us[cx], vs[cy], us[end], vs[cy + 1], c);
            cx = end;
        }
}

void UiRenderer::Impl::AddImage(const Image& image, const Rect& r) {
    Rgba8 c = ToRgba8(image.color);
    if (c.a == 0 || r.width <= 0 || r.height <= 0) return;
    const AssetRef<Sprite>& sprite = image.activeSprite();
    if (sprite && sprite->texture)
        UsePicture(textures.Get(sprite->texture), c.a < 255 || !IsOpaque(sprite->texture));
    else
        UsePicture(0, c.a < 255);
    float amount = image.type == ImageType::Filled ? image.fillAmount() : 1.0f;
    if (amount <= 0) return;
    if (amount >= 1) {
        // Drawn at its size or larger, a picture is read from its full-size level only, so a cell
        // with nothing in it adds nothing and can be left out.
        const Texture* t = sprite && sprite->texture ? sprite->texture.get() : nullptr;
        if (blend && t && r.width >= static_cast<float>(t->width) &&
            r.height >= static_cast<float>(t->height)) {
            const Cells& shown = CellsOf(sprite->texture);
            if (!shown.all) {
                AddPictureCells(shown, t->width, t->height, r, c);
                return;
            }
        }
        Quad(r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1, c);
        return;
    }
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            Quad(r.xMin(), r.yMin(), r.xMin() + r.width * amount, r.yMax(), 0, 0, amount, 1, c);
            break;
        case FillMethod::Vertical:
            Quad(r.xMin(), r.yMin(), r.xMax(), r.yMin() + r.height * amount, 0, 1 - amount, 1, 1, c);
            break;
        case FillMethod::Radial360:
            AddRadial(r, amount, c);
            break;
    }
}

// A fan round the centre, clockwise from the top, through the rectangle's corners and edge
// middles (every eighth of a turn in the rectangle's own square space).
void UiRenderer::Impl::AddRadial(const Rect& r, float amount, Rgba8 c) {
    static constexpr float kTurn[9][2] = {{0, 1},   {1, 1},  {1, 0},  {1, -1}, {0, -1},
                                          {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    Vector2 centre = r.center();
    auto push = [&](float nx, float ny) {
        Push(centre.x + nx * r.width * 0.5f, centre.y + ny * r.height * 0.5f, (nx + 1) * 0.5f,
             (1 - ny) * 0.5f, c);
    };
    float eighths = amount * 8;
    size_t before = vertices.size();
    for (int k = 0; k < 8 && k < eighths; ++k) {
        push(0, 0);
        push(kTurn[k][0], kTurn[k][1]);
        if (eighths >= k + 1) {
            push(kTurn[k + 1][0], kTurn[k + 1][1]);
        } else {
            float angle = amount * 2 * Mathf::PI;
            float dx = std::sin(angle), dy = std::cos(angle);
            float m = std::max(std::abs(dx), std::abs(dy));
            push(dx / m, dy / m);
        }
    }
    Commit(vertices.size() - before);
}

void UiRenderer::Impl::AddText(World& world, const Text& text, const Rect& r, Vector2 pixelsPerUnit) {
    Rgba8 c = ToRgba8(text.color);
    const UiSystem* ui = world.GetService<UiSystem>();
    const std::string& shown = ui ? ui->Translate(text.text) : text.text;
    if (shown.empty() || c.a == 0 || pixelsPerUnit.x <= 0 || pixelsPerUnit.y <= 0) return;
    if (!text.font.empty() && text.font != font.file().stem().string() &&
        warnedFonts.insert(text.font).second)
        world.log().Warning(text.gameObject().path() + ": Text: no font named \"" + text.font +
                            "\"; drawn in " + font.file().stem().string());
    float size = static_cast<float>(text.fontSize) * pixelsPerUnit.y;
    if (size < 1) return;
    int pixelSize = std::clamp(static_cast<int>(std::lround(size)), 1, FontAtlas::kMaxPixelSize);
    // Beyond the atlas's largest glyphs, the glyphs are scaled; a stretched transform stretches them.
    float scaleY = size > FontAtlas::kMaxPixelSize ? size / FontAtlas::kMaxPixelSize : 1.0f;
    float scaleX = scaleY * pixelsPerUnit.x / pixelsPerUnit.y;
    bool exact = std::abs(scaleX - 1) < 1e-4f && scaleY == 1;

    std::vector<TextLine> lines =
        LayoutText(font, DecodeUtf8(shown), static_cast<float>(pixelSize), r.width / scaleX);
    float ascent = font.Ascent(pixelSize) * scaleY;
    float descent = font.Descent(pixelSize) * scaleY;
    float lineHeight = font.LineHeight(pixelSize) * scaleY;
    float height = (lines.size() - 1) * lineHeight + ascent - descent;
    int row = static_cast<int>(text.alignment) / 3, column = static_cast<int>(text.alignment) % 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + height * 0.5f : r.yMin() + height;

    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float lineWidth = line.width * scaleX;
        float x = column == 0   ? r.xMin()
                  : column == 1 ? r.center().x - lineWidth * 0.5f
                                : r.xMax() - lineWidth;
        float baseline = std::round(top - ascent - i * lineHeight);
        for (const PlacedGlyph& p : line.glyphs) {
            const AtlasGlyph& g = atlas.Glyph(p.glyph, pixelSize);
            if (g.empty()) continue;
            float pen = x + p.x * scaleX;
            // Whole pixels keep unscaled glyphs as sharp as they were rendered.
            if (exact) pen = std::round(pen);
            if (glyphPage != g.page) UseGlyphPage(g.page);
            Quad(pen + g.x0 * scaleX, baseline + g.y0 * scaleY, pen + g.x1 * scaleX, baseline + g.y1 * scaleY,
                 g.u0, g.v0, g.u1, g.v1, c);
        }
    }
}

void UiRenderer::Impl::Flush(int width, int height) {
    if (commands.empty()) return;
    atlas.Upload();
    SavedState saved;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    solidProgram.Use();
    glUniform2f(solidProgram.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
    program.Use();
    glUniform2f(program.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program.Uniform("uTexture"), 0);
    const GlProgram* bound = &program;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    // A fresh store each frame, so the driver need not wait for last frame's draws.
    vboCapacity = std::max(vboCapacity, bytes);
    glBufferData(GL_ARRAY_BUFFER, vboCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());

    GLuint boundTexture = 0, boundSampler = 0;
    bool blending = true;
    Scissor boundScissor;
    glDisable(GL_SCISSOR_TEST);
    for (const Command& cmd : commands) {
        GLuint tex = cmd.glyphPage >= 0 ? atlas.Texture(cmd.glyphPage) : cmd.texture;
        GLuint sampler = cmd.glyphPage >= 0 ? glyphSampler : spriteSampler;
        const GlProgram* wanted = tex == 0 ? &solidProgram : &program;
        if (wanted != bound) (bound = wanted)->Use();
        if (tex != boundTexture && tex != 0) glBindTexture(GL_TEXTURE_2D, boundTexture = tex);
        if (sampler != boundSampler) glBindSampler(0, boundSampler = sampler);
        if (cmd.blend != blending) (blending = cmd.blend) ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        if (!(cmd.scissor == boundScissor)) {
            if (cmd.scissor.on != boundScissor.on)
                cmd.scissor.on ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
            if (cmd.scissor.on)
                glScissor(cmd.scissor.x, cmd.scissor.y, cmd.scissor.width, cmd.scissor.height);
            boundScissor = cmd.scissor;
        }
        glDrawArrays(GL_TRIANGLES, cmd.first, cmd.count);
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    CheckGl("drawing the UI");
}

UiRenderer::UiRenderer(GlTextureCache& textures, const std::filesystem::path& fontFile)
    : impl_(std::make_unique<Impl>(textures, fontFile)) {
    Impl& m = *impl_;
    m.program = GlProgram("UI", kVertexShader, kFragmentShader);
    m.solidProgram = GlProgram("UI plain colour", kVertexShader, kSolidFragmentShader);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // The pictures' own textures repeat (for meshes); UI edges must not pick up the opposite side.
    glGenSamplers(1, &m.spriteSampler);
    glSamplerParameteri(m.spriteSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m.spriteSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m.spriteSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m.spriteSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &m.glyphSampler);
    glSamplerParameteri(m.glyphSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m.glyphSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m.glyphSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m.glyphSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    CheckGl("creating the UI renderer");
}

UiRenderer::~UiRenderer() {
    Impl& m = *impl_;
    glDeleteSamplers(1, &m.spriteSampler);
    glDeleteSamplers(1, &m.glyphSampler);
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
}

void UiRenderer::Draw(World& world, int width, int height) {
    glViewport(0, 0, width, height);
    const UiSystem* ui = world.GetService<UiSystem>();
    if (!ui || width <= 0 || height <= 0) return;
    Impl& m = *impl_;
    m.vertices.clear();
    m.commands.clear();
    // Layout units are the UI's screen pixels; drawing is in the viewport's.
    Vector2 screen = ui->screenSize();
    float kx = width / screen.x, ky = height / screen.y;
    auto toPixels = [&](const Rect& r) { return Rect(r.x * kx, r.y * ky, r.width * kx, r.height * ky); };
    for (const UiDrawItem& item : ui->DrawList()) {
        m.scissor = {};
        if (item.clip) {
            Rect c = toPixels(*item.clip);
            int x0 = static_cast<int>(std::lround(c.xMin())), y0 = static_cast<int>(std::lround(c.yMin()));
            int x1 = static_cast<int>(std::lround(c.xMax())), y1 = static_cast<int>(std::lround(c.yMax()));
            if (x1 <= x0 || y1 <= y0) continue;
            m.scissor = {true, x0, y0, x1 - x0, y1 - y0};
        }
        Rect r = toPixels(item.rect);
        const size_t first = m.vertices.size();
        if (const auto* image = dynamic_cast<const Image*>(item.graphic))
            m.AddImage(*image, r);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            m.AddText(world, *text, r, {item.scale.x * kx, item.scale.y * ky});
        if (item.axisX != Vector2{1, 0} || item.axisY != Vector2{0, 1}) {
            // Drawn upright, then turned about the pivot.
            const Vector2 pivot{item.pivot.x * kx, item.pivot.y * ky};
            for (size_t i = first; i < m.vertices.size(); ++i) {
                Vector2 d{m.vertices[i].x - pivot.x, m.vertices[i].y - pivot.y};
                Vector2 p = pivot + item.axisX * d.x + item.axisY * d.y;
                m.vertices[i].x = p.x;
                m.vertices[i].y = p.y;
            }
        }
    }
    m.Flush(width, height);
}

}  // namespace ss::gl
