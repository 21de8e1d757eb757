/*
 * Builds shader programs, looks up their uniforms and turns GL errors into GlError exceptions. The
 * GlProgram constructor compiles both stages, links them and then owns just the program id. An id
 * of 0 means no program, which is how default-constructed and moved-from objects are left.
 */
#include "engine/gl/gl_program.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace ss::gl {
namespace {

// The caller owns the returned shader; on failure it is deleted here before the throw.
GLuint CompileStage(std::string_view name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as a valid string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw GlError(std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                      " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader is still a bare id here, so nothing else would release it.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        // A throwing constructor never reaches the destructor, so the program has to be deleted by
        // hand.
        glDeleteProgram(id_);
        id_ = 0;
        throw GlError(std::string(name) + " program does not link: " + log.data());
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this check, a self-move would delete the program it is meant to keep.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        // Locations belong to one linked program, so the cache has to travel with the id.
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

GLint GlProgram::Uniform(const char* name) const {
    auto it = uniforms_.find(std::string_view(name));
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    // A result of -1 is cached too, so absent names cost one GL query. Locations stay valid
    // because linking happens only in the constructor.
    uniforms_.emplace(name, location);
    return location;
}

void CheckGl(std::string_view what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    // Drains further flags so that a later check does not report them as its own. The error may
    // come from any GL call since the previous check, and only the first one read is reported, for
    // example 1282 as 0x0502.
    while (glGetError() != GL_NO_ERROR) {
    }
    throw GlError(std::string(what) + ": OpenGL error 0x" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04x", error);
        return std::string(hex);
    }());
}

}  // namespace ss::gl
