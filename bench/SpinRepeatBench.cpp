// The offset field's spin button held down over a region of 10,000,000 bytes, in the real window
// offscreen: after the first pause the button steps every 100 ms, and each step refreshes the
// whole region. The largest gap between two repeats shows whether a refresh ever holds the
// repeat up; it should stay close to 100 ms.
#include "BenchFile.h"
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "SpinEdit.h"
#include "TForm1.h"
#include "engine/RegionEngine.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tarvel::bench {

namespace {

constexpr int HeldMs = 3000;
// Room for every step of the hold: about 27 steps of 1000 bytes.
constexpr std::int64_t Room = 100'000;

void BM_SpinButtonHeldOverAFullRegion(benchmark::State& state) {
    static OffscreenApp app;
    const BenchFile file(textLikeBytes(WorkBufferSize + Room, 7));
    // Every step writes the field's text, so each change of the line edit marks one step. Made
    // before the window, so that they outlive its signals.
    QElapsedTimer clock;
    std::vector<qint64> steps;
    TForm1 form(benchFormHooks());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    RegionEngine& engine = form.engine();
    openRegion(engine, file.path(), 0, WorkBufferSize);

    QObject::connect(form.OffsetEdit->lineEdit(), &QLineEdit::textChanged,
                     [&] { steps.push_back(clock.nsecsElapsed()); });
    const QPoint upHalf = form.OffsetEdit->buttonRect().topLeft() + QPoint(3, 3);

    double largestGapMs = 0;
    double gapSumMs = 0;
    std::size_t gaps = 0;
    for (auto _ : state) {
        engine.offsetEdit().setValue(0);
        steps.clear();
        clock.start();
        QTest::mousePress(form.OffsetEdit, Qt::LeftButton, {}, upHalf);
        QTest::qWait(HeldMs);
        QTest::mouseRelease(form.OffsetEdit, Qt::LeftButton, {}, upHalf);
        // The first step comes with the press and the second after the first pause; the gaps
        // from the second on are the repeats'.
        for (std::size_t i = 2; i < steps.size(); ++i) {
            const double gapMs = static_cast<double>(steps[i] - steps[i - 1]) / 1e6;
            largestGapMs = std::max(largestGapMs, gapMs);
            gapSumMs += gapMs;
            ++gaps;
        }
        const auto expectedOffset = static_cast<std::int64_t>(steps.size()) * 1000;
        if (steps.size() < 3 || engine.state().RegionOffset != expectedOffset ||
            engine.state().RegionSize != WorkBufferSize) {
            state.SkipWithError("the held button did not step the full region along");
            return;
        }
    }
    state.counters["largest_gap_ms"] = largestGapMs;
    state.counters["mean_gap_ms"] = gaps > 0 ? gapSumMs / static_cast<double>(gaps) : 0;
    state.counters["repeats"] = static_cast<double>(gaps);
    form.close();
}
BENCHMARK(BM_SpinButtonHeldOverAFullRegion)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace tarvel::bench
