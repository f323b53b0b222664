// tarvel-bench memory FILE OFFSET SIZE and tarvel-bench memory-nofile: the peak resident memory
// of the real window offscreen, with that region shown or with no file open. The two differ only
// in the opening of the file, so their difference is what showing the region costs.
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "ProcessModes.h"
#include "RegionView.h"
#include "TForm1.h"

#include <QCoreApplication>

#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvel::bench {

namespace {

// The process's peak resident set, VmHWM, in kB.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

struct Region {
    std::string file;
    std::int64_t offset;
    std::int64_t size;
};

int measure(const std::optional<Region>& region) {
    OffscreenApp app;
    TForm1 form(benchFormHooks());
    showBenchForm(form);
    if (region) {
        openRegion(form.engine(), region->file, region->offset, region->size);
        if (form.Memo1->bytes().size() != static_cast<std::size_t>(region->size)) {
            throw std::runtime_error("the view does not show the region");
        }
    }
    form.repaint();
    QCoreApplication::processEvents();
    std::cout << peakResidentKb() << '\n';
    form.close();
    return 0;
}

}  // namespace

int runMemoryMode(const std::vector<std::string>& args) {
    return measure(Region{args[0], std::stoll(args[1]), std::stoll(args[2])});
}

int runMemoryNoFileMode(const std::vector<std::string>&) {
    return measure(std::nullopt);
}

}  // namespace tarvel::bench
