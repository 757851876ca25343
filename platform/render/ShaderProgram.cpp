/*
 * Compiles a vertex and a fragment shader and links them into one program, whose name stays 0
 * unless each step succeeds. Both shaders are compiled even when the first fails, so one run logs
 * the errors of both.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"
#include "platform/util/Log.h"

namespace isles {

namespace {

unsigned Compile(GLenum kind, const char* source) {
    unsigned s = glCreateShader(kind);
    // GLSL wants the version line before anything else, so the prelude goes first; null lengths
    // mean both strings end in a zero.
    const char* parts[] = {kGlslPrelude, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[1024];
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        Log::Error(std::string("shader does not compile: ") + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        int ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char msg[1024];
            glGetProgramInfoLog(program_, sizeof msg, nullptr, msg);
            Log::Error(std::string("shader program does not link: ") + msg);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // A linked program no longer needs its shaders; GL frees them once the program that holds them
    // is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// Gives -1 for a name the linked program doesn't use.
int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace isles
