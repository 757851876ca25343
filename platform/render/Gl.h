#pragma once
// The one include for OpenGL. The desktop uses OpenGL 3.3 core, whose functions come straight from
// the system's GL library (its dispatcher serves both the X11 and the offscreen contexts), so there
// is no loader to run. The browser build uses OpenGL ES 3.0 (WebGL 2). The renderer keeps to what
// both have, and its shaders are written once in the shared subset of the two GLSL dialects, with
// the version line (and the precision ES asks for) put in front by ShaderProgram.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace isles {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es\n";
inline constexpr const char* kGlslPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core\n";
inline constexpr const char* kGlslPrelude = "#version 330 core\n";
#endif

}  // namespace isles
