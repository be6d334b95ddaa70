#pragma once

#include <epoxy/gl.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rs {

// A linked GLSL program. Sources are written in the common subset of GLSL 3.30 and GLSL ES 3.00
// and get their #version line (and precision lines) from here. Needs a current GL context.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // On failure logs the compiler's message with `name` and returns false.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    void Destroy();
    // Drops the program name without GL calls (its context is already gone).
    void Forget() {
        program_ = 0;
        uniforms_.clear();
    }
    void Use() const;
    bool Valid() const { return program_ != 0; }
    // -1 for a name the program does not use (then glUniform calls are harmless no-ops).
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace rs
