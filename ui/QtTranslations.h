#pragma once

class QCoreApplication;

// Qt's own texts (the buttons and labels of its standard dialogs and
// controls) in Simplified Chinese, like the rest of the interface.
namespace QtTranslations {
// Loads Qt's Chinese catalogue into the application once; false when this
// machine has none installed (the texts then stay English).
bool install(QCoreApplication *app);
}
