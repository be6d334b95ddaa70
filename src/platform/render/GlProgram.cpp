/*
 * Compiles a vertex and a fragment source, links them into one program and looks up its uniforms
 * by name. Build() first drops the old program, then runs both sources through Compile() and links
 * the results; a failure at either step is logged and leaves the object with no program. Uniform
 * locations are cached for as long as the program lives.
 */
#include "platform/render/GlProgram.h"

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace rs {
namespace {

// The shaders are written in the common subset of GLSL 3.30 and GLSL ES 3.00; the prelude names the
// language of the context they are built on.
constexpr const char* kEsPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
constexpr const char* kDesktopPrelude = "#version 330 core\n";

// The driver's log of a shader (glGetShaderiv, glGetShaderInfoLog) or a program (glGetProgramiv,
// glGetProgramInfoLog).
template <typename GetIv, typename GetLog> std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    // The prelude comes first because GLSL wants #version ahead of the code. The joined copy also
    // gives the terminating zero that glShaderSource relies on when its lengths are null.
    const std::string text =
        std::string(epoxy_is_desktop_gl() ? kDesktopPrelude : kEsPrelude) + std::string(source);
    const char* ptr = text.c_str();
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        Log::Error("Shader '" + std::string(name) +
                   (stage == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") + ": " +
                   InfoLog(shader, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    Destroy();
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    Destroy();
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Tested only after both stages have compiled, so one build logs the errors of both.
    // glDeleteShader ignores 0, so the stage that failed needs no check.
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        Log::Error("Shader '" + std::string(name) +
                   "' (link): " + InfoLog(program_, glGetProgramiv, glGetProgramInfoLog));
        Destroy();
        return false;
    }
    return true;
}

void GlProgram::Destroy() {
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
    // Locations belong to one linked program, so they must not outlive it.
    uniforms_.clear();
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) {
        // A -1 is cached too, so an unused name asks the driver only once.
        it = uniforms_.emplace(name, glGetUniformLocation(program_, name)).first;
    }
    return it->second;
}

} // namespace rs
