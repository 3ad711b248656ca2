/*
 * Wraps the GL objects of the renderer: shader programs with cached uniform locations, and
 * offscreen targets rebuilt on demand. Program::Build compiles and links both stages, after which
 * Set finds uniforms through Loc. The two Ensure methods keep a target whose checked properties
 * still match and otherwise release and recreate it. Failures come back as false with a text in
 * the optional error string. All of it needs a current GL context.
 */
#include "engine/render/gl/gl_util.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ridge::gl {

// A Program that was never built holds id 0 and makes no GL call here; a built one must be
// destroyed while its context is current.
Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

namespace {
// Returns 0 on failure, with no shader left behind; on success the caller owns the shader and has
// to delete it.
GLuint Compile(GLenum stage, const char* source, std::string_view name, std::string* error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so data() is a valid empty string even when the driver reports
        // no log.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error)
            *error = "shader '" + std::string(name) + "' (" +
                     (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " stage) did not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Builds into a new program and swaps it in only after linking, so on failure the previous program
// and its cached locations stay usable.
bool Program::Build(std::string_view name, const char* vertex, const char* fragment,
                    std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program, so both can be
    // dropped here whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = "shader '" + std::string(name) + "' did not link: " + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program; keeping the old ones could send values to the wrong
    // uniforms.
    locations_.clear();
    return true;
}

// Asks GL once per name. A uniform that does not exist or was optimized away gives -1, which is
// cached as well, and glUniform calls ignore that location.
GLint Program::Loc(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

// Writes to the program in use, not to id_, so this program must be made current with glUseProgram
// first.
void Program::Set(const char* u, const Mat4& m) {
    glUniformMatrix4fv(Loc(u), 1, GL_FALSE, glm::value_ptr(m));
}

void Program::Set(const char* u, const glm::mat3& m) {
    glUniformMatrix3fv(Loc(u), 1, GL_FALSE, glm::value_ptr(m));
}

bool Target::Ensure(int w, int h, GLenum colorFormat, bool withDepth, std::string* error) {
    // A minimized window can ask for 0 × 0, which would make the framebuffer incomplete; 1 × 1 is
    // used instead.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (fbo && w == width && h == height && (depth != 0) == withDepth) return true;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    const bool isFloat = colorFormat == GL_RGBA16F || colorFormat == GL_RGB16F;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), w, h, 0, GL_RGBA,
                 isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A rebuild leaves framebuffer 0 bound, while the early return above leaves the binding alone,
    // so callers have to bind the target themselves before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "render target of " + std::to_string(w) + " × " + std::to_string(h) +
                     " pixels is incomplete (status 0x" + std::to_string(status) + ")";
        Release();
        return false;
    }
    return true;
}

// Colour and depth are renderbuffers with the same sample count, as completeness requires. Shaders
// cannot sample them, so the picture has to be resolved with a blit into another framebuffer
// before a screen pass can read it.
bool MultisampleTarget::Ensure(int w, int h, int sampleCount, GLenum colorFormat,
                               std::string* error) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (fbo && w == width && h == height && sampleCount == samples) return true;
    Release();
    width = w;
    height = h;
    // Keeps the count asked for, not the one the driver granted, so the same request matches next
    // time.
    samples = sampleCount;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, colorFormat, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "a render target of " + std::to_string(w) + " × " + std::to_string(h) +
                     " pixels with " + std::to_string(sampleCount) +
                     " samples is incomplete (status 0x" + std::to_string(status) + ")";
        Release();
        return false;
    }
    return true;
}

void MultisampleTarget::Release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteRenderbuffers(1, &color);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = color = depth = 0;
    width = height = samples = 0;
}

// Zeroing the handles makes a second call harmless and makes the next Ensure rebuild.
void Target::Release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = color = depth = 0;
    width = height = 0;
}

// glGetError hands out one recorded error per call and clears it, so this drains them into a list
// such as "0x0500, 0x0502"; empty means none. The limit of 16 ends the loop if GL keeps reporting
// errors, as can happen without a current context.
std::string TakeErrors() {
    std::string out;
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!out.empty()) out += ", ";
        out += "0x" + [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04x", e);
            return std::string(buf);
        }();
    }
    return out;
}

}  // namespace ridge::gl
