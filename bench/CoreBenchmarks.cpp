// The engine's hot loops on data in memory or in the page cache.
#include "BenchFile.h"
#include "engine/BufferToText.h"
#include "engine/RegionState.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "search/ForwardSearch.h"
#include "text/LineIndex.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tarvel::bench {

namespace {

// A full view: 10,000,000 bytes into a text that, as in the program, keeps its memory between
// refreshes. Target: at least 4 GB/s.
void BM_BufferToText(benchmark::State& state) {
    const std::string bytes = textLikeBytes(WorkBufferSize, 1);
    std::string text;
    text.reserve(static_cast<std::size_t>(WorkBufferSize));
    BufferToText(bytes.data(), WorkBufferSize, text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BufferToText(bytes.data(), WorkBufferSize, text));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WorkBufferSize);
}
BENCHMARK(BM_BufferToText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view's line index of a full region of text lines (about 61 bytes each), in a single-byte
// encoding (argument 0) and in UTF-8 (argument 1), built in the pieces a refresh reads.
void BM_LineIndex(benchmark::State& state) {
    const std::string text = textLikeBytes(WorkBufferSize, 3);
    const bool utf8 = state.range(0) != 0;
    constexpr std::size_t piece = 256 * 1024;
    LineIndex index;
    for (auto _ : state) {
        index.begin(utf8);
        for (std::size_t end = piece; end < text.size(); end += piece) {
            index.extend(std::string_view(text).substr(0, end));
        }
        index.finish(text);
        benchmark::DoNotOptimize(index.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * WorkBufferSize);
}
BENCHMARK(BM_LineIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search from offset 0 through the work buffer, whose only hit is the file's last bytes.
void BM_FindForward(benchmark::State& state) {
    const std::int64_t size = state.range(0) << 20;
    const std::string needle = "tarvel-needle";
    std::string bytes = textLikeBytes(size, 2);
    bytes.replace(bytes.size() - needle.size(), needle.size(), needle);
    const BenchFile file(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    const fileio::FileHandle handle(fileio::openReadOnly(file.path()));
    std::string buffer(static_cast<std::size_t>(WorkBufferSize), '\0');
    const auto length = static_cast<std::int64_t>(needle.size());
    const SearchHit expected{size - length, length};
    for (auto _ : state) {
        if (findForward(handle.get(), 0, needle, buffer.data(), WorkBufferSize) !=
            SearchResult::found(expected)) {
            state.SkipWithError("the search missed the needle");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FindForward)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace tarvel::bench
