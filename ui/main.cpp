// lintorra: the desktop program.
#include <QApplication>

#include "support/ProcessMemory.h"
#include "ui/AppPaths.h"
#include "ui/DesktopIdentity.h"
#include "ui/TerminationSignals.h"
#include "ui/Translations.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
  KeepLargeBlocksMapped();
  QApplication Application(argc, argv);
  SetDesktopIdentity();
  InstallQtTranslations(Application);  // without it the standard dialogs speak English
  TForm1 Form1(RunningAppPaths());
  TTerminationSignals Signals(Form1);
  Form1.show();
  return QApplication::exec();
}
