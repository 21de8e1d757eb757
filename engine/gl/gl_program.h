#pragma once
#include <epoxy/gl.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ss::gl {

// A failed shader compile or link, or a GL context the renderer cannot use.
class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A linked vertex + fragment program. Needs a current OpenGL 3.3 core context.
class GlProgram {
public:
    GlProgram() = default;
    // Throws GlError with `name` and the driver's log when a stage does not compile or link.
    GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    // The uniform's location (cached), -1 when the program has none by that name.
    GLint Uniform(const char* name) const;

private:
    GLuint id_ = 0;
    mutable std::map<std::string, GLint, std::less<>> uniforms_;
};

// Throws GlError naming `what` when the GL error flag is set; clears the flag.
void CheckGl(std::string_view what);

}  // namespace ss::gl
