/*
 * Drives a real window from a benchmark without a user: the hooks keep messages from blocking,
 * showBenchForm runs the pending events, and openRegion sets the region. Failures become
 * exceptions, so a run does not go on with the wrong state.
 */
#include "BenchForm.h"

#include <QCoreApplication>

#include <iostream>
#include <stdexcept>

namespace tarvel::bench {

TForm1Hooks benchFormHooks() {
    TForm1Hooks hooks;
    hooks.showMessage = [](const QString& text) { std::cerr << text.toStdString() << '\n'; };
    return hooks;
}

void showBenchForm(TForm1& form) {
    if (!form.created()) {
        throw std::runtime_error("the window could not be created");
    }
    form.show();
    QCoreApplication::processEvents();
}

void openRegion(RegionEngine& engine, const std::string& file, std::int64_t offset,
                std::int64_t size) {
    engine.fileName().userEdit(file);
    if (!engine.state().FileOpened) {
        throw std::runtime_error("cannot open " + file);
    }
    engine.sizeEdit().setValue(size);
    engine.offsetEdit().setValue(offset);
    // The engine's state is read back because the fields may adjust a value they are given.
    if (engine.state().RegionOffset != offset || engine.state().RegionSize != size) {
        throw std::runtime_error("the fields could not show that region of " + file);
    }
}

}  // namespace tarvel::bench
