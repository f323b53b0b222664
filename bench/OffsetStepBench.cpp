// One step of the offset field whose cascade refreshes a nearly full view three times, in the real
// window offscreen. While the spin button is held, a step comes every 100 ms; one step must fit
// well within that.
#include "BenchFile.h"
#include "BenchForm.h"
#include "HeadlessWindow.h"
#include "OffscreenApp.h"
#include "TForm1.h"
#include "engine/RegionEngine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace tarvel::bench {

namespace {

// The file shown is shorter than the region: a region of 10,000,000 bytes was chosen in a longer
// file and then a file of 9,999,000 bytes opened, which keeps the size field as it was. A step up
// of the offset is then pulled back to 0, and the nested offset handler pulls the size down to
// the file's size: the size handler refreshes, the nested offset handler refreshes, the outer
// one refreshes again. Each refresh reads and converts 9,999,000 bytes; as all three show the same
// bytes as before the step, the view keeps its text, and the window paints the changed fields.
constexpr std::int64_t ShorterSize = WorkBufferSize - 1000;

void openShorterAfterLonger(RegionEngine& engine, const std::string& longer,
                            const std::string& shorter) {
    engine.fileName().userEdit(longer);
    engine.sizeEdit().setValue(WorkBufferSize);
    engine.fileName().userEdit(shorter);
}

// Puts the size back as it stood before the step, so that every step runs the same cascade.
void restoreRegionSize(RegionEngine& engine) {
    engine.sizeEdit().setMaxValue(WorkBufferSize);
    engine.sizeEdit().setValue(WorkBufferSize);
}

// Counts refreshes: each one shows the busy cursor once.
class RefreshCounter : public HeadlessWindow {
public:
    void setBusyCursor(bool busy) override { m_refreshes += busy ? 1 : 0; }
    int take() { return std::exchange(m_refreshes, 0); }

private:
    int m_refreshes = 0;
};

// The refreshes one step makes, counted on an engine without a window in the same situation.
int refreshesPerStep(const std::string& longer, const std::string& shorter) {
    RefreshCounter counter;
    RegionEngine engine(counter);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    openShorterAfterLonger(engine, longer, shorter);
    restoreRegionSize(engine);
    counter.take();
    engine.offsetEdit().stepUp();
    const int refreshes = counter.take();
    engine.closeSource();
    return refreshes;
}

void BM_OffsetStepThreeRefreshes(benchmark::State& state) {
    static OffscreenApp app;
    const BenchFile longer(textLikeBytes(WorkBufferSize + 1000, 3));
    const BenchFile shorter(textLikeBytes(ShorterSize, 4));
    if (refreshesPerStep(longer.path(), shorter.path()) != 3) {
        state.SkipWithError("the step does not make three refreshes");
        return;
    }
    TForm1 form(benchFormHooks());
    form.show();
    QCoreApplication::processEvents();
    RegionEngine& engine = form.engine();
    openShorterAfterLonger(engine, longer.path(), shorter.path());
    for (auto _ : state) {
        state.PauseTiming();
        restoreRegionSize(engine);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        engine.offsetEdit().stepUp();
        form.repaint();
        QCoreApplication::processEvents();
    }
    if (engine.state().RegionOffset != 0 || engine.state().RegionSize != ShorterSize) {
        state.SkipWithError("the step did not pull the region back into the file");
    }
    form.close();
}
BENCHMARK(BM_OffsetStepThreeRefreshes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace tarvel::bench
