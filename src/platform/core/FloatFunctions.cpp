// The C library's single-precision functions (sinf, atan2f, powf, ...) for every caller in the
// program: the game, GLM and Bullet alike. Each is the double-precision function, rounded to float.
//
// Why: the desktop build gets these from glibc and the browser build from emscripten's musl, and the
// two round a few results in a thousand differently in the last bit. That is enough for the same seed
// and input to give another battle (a bot turns a hair further, a shot misses, the cash at the end
// differs). The double functions of both libraries are accurate to well under a unit of the double's
// last place, so rounded to float they agree except in the rarest case, and both builds play the same
// game. Defined here, these take the place of the C library's own: a program's or a library's own
// definition comes before the C library's in the linker's (and the dynamic loader's) search.
#include <cmath>

extern "C" {

float sinf(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float cosf(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
void sincosf(float x, float* s, float* c) {
    *s = static_cast<float>(std::sin(static_cast<double>(x)));
    *c = static_cast<float>(std::cos(static_cast<double>(x)));
}
float tanf(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
float asinf(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
float acosf(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
float atanf(float x) {
    return static_cast<float>(std::atan(static_cast<double>(x)));
}
float atan2f(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float sinhf(float x) {
    return static_cast<float>(std::sinh(static_cast<double>(x)));
}
float coshf(float x) {
    return static_cast<float>(std::cosh(static_cast<double>(x)));
}
float tanhf(float x) {
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}
float expf(float x) {
    return static_cast<float>(std::exp(static_cast<double>(x)));
}
float exp2f(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}
float expm1f(float x) {
    return static_cast<float>(std::expm1(static_cast<double>(x)));
}
float logf(float x) {
    return static_cast<float>(std::log(static_cast<double>(x)));
}
float log2f(float x) {
    return static_cast<float>(std::log2(static_cast<double>(x)));
}
float log10f(float x) {
    return static_cast<float>(std::log10(static_cast<double>(x)));
}
float log1pf(float x) {
    return static_cast<float>(std::log1p(static_cast<double>(x)));
}
float powf(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
float cbrtf(float x) {
    return static_cast<float>(std::cbrt(static_cast<double>(x)));
}
float hypotf(float x, float y) {
    return static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y)));
}

} // extern "C"
