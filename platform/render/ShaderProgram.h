#pragma once
// A linked GLSL program with its uniforms looked up by name. Sources carry no version line: the
// dialect's (desktop or ES) is put in front of them. Compile and link problems are logged
// with the driver's message; the program is then unusable (Valid() is false).
#include <string>

namespace isles {

class ShaderProgram {
public:
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool Valid() const { return program_ != 0; }
    void Use() const;
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

}  // namespace isles
