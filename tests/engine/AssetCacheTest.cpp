// The run's asset cache: one asset per path for the run, read afresh by the next run.
#include "engine/asset/AssetCache.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(AssetCache, APathIsOneAssetForTheRunAndReadAfreshByTheNext) {
    testsupport::TempDir dir("hauler-assettest");
    write(dir.path() / "meshes/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write(dir.path() / "textures/sign.png", "not looked at");
    eng::AssetCache run(dir.path());
    eng::MeshRef tri = run.mesh("meshes/tri.obj");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->indices.size(), 3u);
    EXPECT_EQ(run.mesh("meshes/tri.obj"), tri);
    EXPECT_EQ(run.texture("textures/sign.png"), run.texture("textures/sign.png"));
    EXPECT_EQ(run.mesh("box"), eng::builtinMesh("box")) << "built-in shapes by their names";

    // A file changed on disk is what the next run reads; this run keeps what it has.
    write(dir.path() / "meshes/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n");
    EXPECT_EQ(run.mesh("meshes/tri.obj")->indices.size(), 3u);
    eng::AssetCache next(dir.path());
    EXPECT_NE(next.mesh("meshes/tri.obj"), tri);
    EXPECT_EQ(next.mesh("meshes/tri.obj")->indices.size(), 6u);
}

TEST(AssetCache, AMissingFileIsNotRememberedAsMissing) {
    testsupport::TempDir dir("hauler-assettest");
    eng::AssetCache run(dir.path());
    EXPECT_EQ(run.audioClip("audio/horn.wav"), nullptr);
    write(dir.path() / "audio/horn.wav", "RIFF");
    EXPECT_NE(run.audioClip("audio/horn.wav"), nullptr);
    EXPECT_EQ(run.mesh("../outside.obj"), nullptr);
}

} // namespace
