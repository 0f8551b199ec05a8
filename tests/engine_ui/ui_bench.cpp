// Costs of the per-frame and per-text work of the UI widgets: laying out a
// dialogue line, relabelling a clock, and stepping a flinging list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/bmfont.h"
#include "engine/ui/scroll_model.h"

namespace {

// 800 glyphs from U+4E00 on, as a dialogue font holds hundreds of them.
std::string fontText() {
    std::string text = "common lineHeight=32 base=25\npage id=0 file=\"f.png\"\n";
    for (int i = 0; i < 800; ++i) {
        text += "char id=" + std::to_string(0x4E00 + i) + " x=0 y=0 width=24 height=24 xoffset=0 yoffset=3 xadvance=25\n";
    }
    return text;
}

eng::BMFont makeFont() {
    eng::BMFont f;
    eng::parseBMFont(fontText(), "bench.fnt", f);
    return f;
}

void BM_ParseDialogueFont(benchmark::State& state) {
    const std::string text = fontText();
    for (auto _ : state) {
        eng::BMFont f;
        benchmark::DoNotOptimize(eng::parseBMFont(text, "bench.fnt", f));
    }
}
BENCHMARK(BM_ParseDialogueFont);

void BM_LayoutDialogueLine(benchmark::State& state) {
    const eng::BMFont font = makeFont();
    std::string line;
    for (int i = 0; i < 40; ++i) line += "\xE4\xB8\x80";  // U+4E00
    line += "\n" + line;
    for (auto _ : state) benchmark::DoNotOptimize(eng::layoutBMFont(font, line));
}
BENCHMARK(BM_LayoutDialogueLine);

void BM_FlingToRest(benchmark::State& state) {
    for (auto _ : state) {
        eng::ScrollModel m;
        m.setLayout(std::vector<float>(50, 152.0f), 400);
        m.beginDrag();
        for (int i = 0; i < 4; ++i) {
            m.dragBy(60);
            m.step(1.0f / 60);
        }
        m.endDrag();
        int frames = 0;
        while (m.isMoving() && frames < 2000) {
            m.step(1.0f / 60);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_FlingToRest);

}  // namespace

BENCHMARK_MAIN();
