#pragma once

class QCoreApplication;

namespace tarvel {

// Makes what Qt itself draws speak the program's language: loads Qt's own Russian texts
// (dialogs, context menus, the command-line help) from the folder of Qt's translations, and
// makes Russian the default locale, so that sizes and dates in the file dialogs read Russian
// too. A missing catalogue leaves Qt's English texts; the program still runs.
void useRussianForQt(QCoreApplication& app);

}  // namespace tarvel
