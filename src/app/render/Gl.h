#pragma once
// OpenGL 3.3 core on the desktop; the shaders are written so they also build as OpenGL ES 3.0.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
