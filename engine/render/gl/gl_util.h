#pragma once
// Small helpers over OpenGL 3.3 core for the backend: shader programs, framebuffers, buffers.
// Private to engine/render/gl.

#include "engine/math/math.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace ridge::gl {

/// A linked shader program with cached uniform locations.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Compiles and links; false with `error` naming `name`, the stage and the driver's log.
    bool Build(std::string_view name, const char* vertex, const char* fragment, std::string* error);
    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    /// Location of a uniform (-1 when the program has none by that name).
    GLint Loc(const char* uniform);

    void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
    void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
    void Set(const char* u, Vec2 v) { glUniform2f(Loc(u), v.x, v.y); }
    void Set(const char* u, Vec3 v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
    void Set(const char* u, Vec4 v) { glUniform4f(Loc(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, Color c) { glUniform4f(Loc(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Mat4& m);
    void Set(const char* u, const glm::mat3& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

/// A colour texture plus optional depth attachment used as a render target.
struct Target {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;

    /// (Re)creates the target when the size or format changed. `withDepth` adds a 24-bit depth
    /// renderbuffer. False with `error` when the driver refuses the combination.
    bool Ensure(int w, int h, GLenum colorFormat, bool withDepth, std::string* error);
    void Release();
};

/// A multisampled colour and depth target the scene is drawn into before it is resolved into a
/// single-sample Target.
struct MultisampleTarget {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    int samples = 0;

    /// (Re)creates the target when the size, format or sample count changed. False with
    /// `error` when the driver refuses it.
    bool Ensure(int w, int h, int sampleCount, GLenum colorFormat, std::string* error);
    void Release();
};

/// Text of the last OpenGL errors (empty when none), clearing them.
std::string TakeErrors();

}  // namespace ridge::gl
