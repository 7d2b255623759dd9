// Which renderer a window draws with: SDL's accelerated one on a real GPU, SDL's software one
// (presented straight to the window) where GL itself runs on the processor.
#include "platform/backend/sdl/RendererChoice.h"

#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "support/LogCapture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Platform {
namespace {

// Some names are close calls: the AMD string contains LLVM yet is a real GPU, and "Apple Software
// Renderer" differs from the software "Apple Software Rasterizer" by one word. An empty string
// counts as not software.
TEST(RendererChoice, KnowsTheRasterisersThatRunOnTheProcessor) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Apple Software Renderer", false},
        {"Apple Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

// The GL renderer string SDL's accelerated renderer would draw through here, or nothing when
// it does not use GL.
std::string GlOfThisMachine() {
    // SDL counts these calls, so the matching quit at the end leaves video running for anyone else
    // who started it.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    std::string gl;
    if (SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN)) {
        // Creating an OpenGL renderer also makes its context current, which the string query below
        // depends on.
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
            SDL_RendererInfo info{};
            using GetString = const unsigned char* (*)(unsigned int);
            // Looked up through SDL, so the test itself need not link against GL.
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            // The prefix covers both "opengl" and "opengles2". With any other driver there is no
            // GL context to ask, and the result stays empty.
            if (SDL_GetRendererInfo(r, &info) == 0 && std::string(info.name).starts_with("opengl") && getString) {
                // Copied into the string here, because the driver's text need not outlive the
                // renderer destroyed just below.
                gl = reinterpret_cast<const char*>(getString(0x1F01));
            }
            SDL_DestroyRenderer(r);
        }
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return gl;
}

std::string RenderDriverLine(const IlvoTest::LogCapture& log) {
    // Without such a line the result is empty, so the searches in the tests fail instead of
    // reading past the end.
    const auto lines = log.Messages(LogType::Info);
    auto line =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Render driver: "); });
    return line == lines.end() ? std::string() : *line;
}

TEST(RendererChoice, AWindowOverASoftwareGlDrawsInSoftwareAndSaysWhy) {
    // Probed before the log capture starts, so only the backend's own lines are searched.
    const std::string gl = GlOfThisMachine();
    IlvoTest::LogCapture log;
    BackendOptions options;
    options.width = 90;
    options.height = 160;
    std::string error;
    auto backend = CreateBackend(options, error);
    if (!backend) GTEST_SKIP() << "no window can be opened here: " << error;
    // A cast to a reference throws when the type is different, so another kind of device fails the
    // test.
    const auto& device = dynamic_cast<const SdlRenderDevice&>(*backend->Device());
    const std::string line = RenderDriverLine(log);
    // Software GL must lead to the software driver and hardware GL to an OpenGL one. Where the
    // probe found no GL at all, only the last check applies.
    if (IsSoftwareRasteriser(gl)) {
        EXPECT_TRUE(device.DriverDescription().starts_with("software")) << device.DriverDescription();
        // Two reasons are accepted: the backend asked GL and names the rasteriser, or it saw no
        // GPU device.
        const bool probed = line.find("GL is a software rasteriser (" + gl + ")") != std::string::npos;
        const bool noGpu = line.find("no GPU device, so GL would be a software rasteriser") != std::string::npos;
        EXPECT_TRUE(probed || noGpu) << line;
    } else if (!gl.empty()) {
        EXPECT_TRUE(device.DriverDescription().starts_with("opengl")) << device.DriverDescription();
        EXPECT_NE(line.find("hardware GL (" + gl + ")"), std::string::npos) << line;
    }
    // Whatever was chosen, the logged line has to name the driver the device itself reports.
    EXPECT_NE(line.find(device.DriverDescription()), std::string::npos) << line;
}

TEST(RendererChoice, ADriverNamedInTheEnvironmentIsObeyed) {
    // SDL reads this hint from the environment variable SDL_RENDER_DRIVER as well; setting it here
    // has the same effect within the process.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    IlvoTest::LogCapture log;
    BackendOptions options;
    options.width = 90;
    options.height = 160;
    std::string error;
    auto backend = CreateBackend(options, error);
    // Reset right after the window is made and before a possible skip, so later tests choose
    // freely.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!backend) GTEST_SKIP() << "no window can be opened here: " << error;
    const auto& device = dynamic_cast<const SdlRenderDevice&>(*backend->Device());
    EXPECT_TRUE(device.DriverDescription().starts_with("software")) << device.DriverDescription();
    EXPECT_NE(RenderDriverLine(log).find("asked for by SDL_RENDER_DRIVER=software"), std::string::npos)
        << RenderDriverLine(log);
}

} // namespace
} // namespace Platform
