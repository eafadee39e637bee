// The sound library's start-up cost, and the audio subsystem's frame with a scene's worth of sources.
#include "platform/audio/audio.h"
#include "sounds/sounds.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

// Every clip of the catalogue, made from nothing (the cache is emptied each time).
void BM_SoundLibraryGenerateAll(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        sounds::clearCache();
        seconds = 0.0;
        for (const std::string& name : sounds::catalogue())
            seconds += sounds::byName(name)->length();
    }
    state.counters["clips"] = static_cast<double>(sounds::catalogue().size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SoundLibraryGenerateAll)->Unit(benchmark::kMillisecond);

// One frame of the subsystem with 64 sources: half looping, half short clips restarted as they end,
// each also firing a one-shot now and then, on the null backend.
void BM_AudioUpdate64Sources(benchmark::State& state) {
    World w;
    ClipRef loop = sounds::whirrLoop();
    ClipRef shortClip = sounds::pop(sounds::PopKind::Soft, 1);
    ClipRef shot = sounds::popcorn(1);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        auto* s = w.create("s" + std::to_string(i))->add<AudioSource>(i % 2 ? loop : shortClip);
        s->setLoop(i % 2 == 1);
        s->setPitch(0.5f + 0.01f * i);
        sources.push_back(s);
    }
    Audio& audio = w.system<Audio>();
    w.step(1.0f / 60.0f);
    for (AudioSource* s : sources)
        s->play();
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < sources.size(); i += 2)
            if (!sources[i]->isPlaying()) sources[i]->play();
        if (frame % 8 == 0) sources[frame % 64]->playOneShot(shot, 0.5f);
        w.step(1.0f / 60.0f);
        if (audio.events().size() > 5000) audio.clearEvents();
    }
}
BENCHMARK(BM_AudioUpdate64Sources);

// The subsystem's own part of the frame: checking 64 clocks and the one-shots (nothing ends).
void BM_AudioAnimate64Sources(benchmark::State& state) {
    World w;
    ClipRef loop = sounds::whirrLoop();
    for (int i = 0; i < 64; ++i) {
        auto* s = w.create("s" + std::to_string(i))->add<AudioSource>(loop);
        s->setLoop(i % 2 == 1);
        s->play();
        if (i % 4 == 0) s->playOneShot(loop);
    }
    Audio& audio = w.system<Audio>();
    for (auto _ : state)
        audio.animate(1.0f / 60.0f);
}
BENCHMARK(BM_AudioAnimate64Sources);

// A 12 s tune (48 piano notes, a melody over a left hand) rendered from its note list, the notes already made
// (target: under 30 ms).
void BM_TuneRender12s(benchmark::State& state) {
    std::vector<ScoreNote> notes;
    for (int i = 0; i < 48; ++i) {
        notes.push_back({0.25f * static_cast<float>(i), 72 + (i * 5) % 12, 0.24f, 1.0f});
        if (i % 4 == 0) notes.push_back({0.25f * static_cast<float>(i), 48 + (i / 4) % 5, 0.95f, 0.5f});
    }
    ClipRef warm = sounds::renderTune(sounds::Instrument::Piano, notes, "bench/tune");
    for (auto _ : state)
        benchmark::DoNotOptimize(sounds::renderTune(sounds::Instrument::Piano, notes, "bench/tune"));
    state.counters["audio_s"] = warm->length();
}
BENCHMARK(BM_TuneRender12s)->Unit(benchmark::kMillisecond);

} // namespace
