// Render textures: pictures that cameras draw into at run time (reflections,
// minimaps) and that materials sample. They are engine objects, reached through
// weak handles, owned by the engine's store and gone at once when destroyed.
#pragma once

#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Subsystems;
class RenderTexture;
using RenderTextureRef = Handle<RenderTexture>;

class RenderTexture : public ObjectBase {
public:
    RenderTexture(int width, int height, int depthBits, std::string name);

    // A new texture owned by the current engine.
    static RenderTextureRef create(int width, int height, int depthBits, std::string name);
    // The texture of that name shared by everything that names it (scene files);
    // made with the given size on first use.
    static RenderTextureRef named(const std::string& name, int width = 256, int height = 256,
                                  int depthBits = 16);

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    const std::string& name() const { return name_; }
    // Not written with the scene (made by code, for this run only).
    bool dontSave = false;
    // Times a camera has drawn into it.
    int renders() const { return renders_; }
    void noteRendered() { ++renders_; }

    // Gone at once: every handle to it tests false from now on. The renderer is
    // told first so that it can free what it keeps for the texture.
    void destroy();
    std::string describe() const override;

private:
    friend class RenderTextureStore;
    Subsystems* engine_ = nullptr; // the engine whose store owns it
    int width_;
    int height_;
    int depthBits_;
    std::string name_;
    int renders_ = 0;
};

// The engine's render textures.
class RenderTextureStore {
public:
    explicit RenderTextureStore(Subsystems& engine) : engine_(engine) {}
    RenderTexture& add(std::unique_ptr<RenderTexture> texture);
    RenderTexture* findShared(const std::string& name) const;
    void markShared(RenderTexture& texture);
    // Frees the texture (its memory is gone on return).
    void remove(RenderTexture& texture);
    std::size_t size() const { return textures_.size(); }

private:
    Subsystems& engine_;
    std::vector<std::unique_ptr<RenderTexture>> textures_;
    std::vector<Handle<RenderTexture>> shared_;
};

} // namespace eng
