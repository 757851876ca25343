#pragma once
// The one include for OpenGL 3.3 core. The functions come straight from the system's GL library
// (its dispatcher serves both the X11 and the offscreen contexts), so there is no loader to run.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
