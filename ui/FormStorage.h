#pragma once

#include "StoredProperty.h"

#include <QString>

#include <stdexcept>
#include <vector>

class QSettings;

namespace tarvel {

class StoredWindow;

// A stored value that the store cannot use, or a store that cannot be written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the window's place and state and a few control properties per user, in the INI file
// named after the executable ($XDG_CONFIG_HOME/<name>.ini, group [TForm1]; the registry on
// Windows). The window decides when: it restores at its creation and again just before it is
// first shown, and saves when it closes.
class FormStorage {
public:
    // Keeps the window's placement and `properties`.
    FormStorage(StoredWindow& window, std::vector<StoredProperty> properties);
    ~FormStorage();

    // Reads the window's place and state, then each property in its order. A faulty placement
    // value stops the restore with a StoreError and turns saving off for this run, so the faulty
    // value stays for the user to see; a property whose value cannot be used keeps what it holds.
    void restore();
    // Writes every value; does nothing before the first restore or once saving is off. Throws a
    // StoreError when the store cannot be written.
    void save(bool destroying = false);
    // True when a restore has run and no save has finished since: the window saves once more as
    // it goes away.
    bool saveDue() const { return m_saving == Saving::Due; }

    // The file the settings live in.
    static QString fileName();

private:
    enum class Saving { NotRestored, Due, Done, Off };

    void restorePlacement(const QSettings& settings);
    void restoreProperties(const QSettings& settings);

    StoredWindow& m_window;
    std::vector<StoredProperty> m_properties;
    Saving m_saving = Saving::NotRestored;
};

}  // namespace tarvel
