#pragma once
// The browser build draws on WebGL 2, which is OpenGL ES 3.0: emscripten's GLES3 headers declare it
// and its GL library calls straight into WebGL, so no loader is needed. The renderer includes
// <epoxy/gl.h> and asks epoxy what context it has; this header gives the same answers.

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}
inline int epoxy_gl_version() {
    return 30;
}
