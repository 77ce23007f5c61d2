/*
 * Turns the program's prompts into Qt dialogs: TQtPrompts answers each TPrompts call with a modal
 * box or file dialog, and Prompts() hands out the replacement SetPrompts installed, else one
 * TQtPrompts made on first use; SetPrompts(nullptr) goes back to it.
 */
#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/QtText.h"
#include "ui/ResultWindow.h"

namespace {

QMessageBox::Icon BoxIcon(TMessageIcon Icon) {
  switch (Icon) {
    case TMessageIcon::Information: return QMessageBox::Information;
    case TMessageIcon::Error: return QMessageBox::Critical;
    case TMessageIcon::Confirmation: return QMessageBox::Question;
    // None gets no icon by falling out of the switch.
    case TMessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

class TQtPrompts final : public TPrompts {
 public:
  void Message(QWidget* Parent, TMessageIcon Icon, const QString& Text) override {
    QMessageBox Box(BoxIcon(Icon), QApplication::applicationName(), Text, QMessageBox::Ok, Parent);
    Box.exec();
  }

  bool Ask(QWidget* Parent, const QString& Text) override {
    QMessageBox Box(QMessageBox::Question, QApplication::applicationName(), Text, QMessageBox::Yes | QMessageBox::No,
                    Parent);
    // Enter answers No unless Yes is chosen.
    Box.setDefaultButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
  }

  void Beep() override { QApplication::beep(); }

  QString ChooseFolder(QWidget* Parent, const QString& Prompt, const QString& Start) override {
    return QFileDialog::getExistingDirectory(Parent, Prompt, Start, QFileDialog::ShowDirsOnly);
  }

  QString ChooseFile(QWidget* Parent, const TFileBox& Box, const QString& Proposed) override {
    const QFileInfo Info(Proposed);
    // The dialog opens in the proposed path's folder with its name filled in; a cancel or an empty
    // choice gives an empty string.
    QFileDialog Dialog(Parent, Box.Title, Info.absolutePath(), Box.Filter);
    Dialog.setDefaultSuffix(Box.DefaultSuffix);
    Dialog.setAcceptMode(Box.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Box.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!Info.fileName().isEmpty()) Dialog.selectFile(Info.fileName());
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
    return Dialog.selectedFiles().front();
  }

  void Results(QWidget* Parent, const std::vector<TResultRow>& Rows, const QString& CsvProposed) override {
    TResultWindow Window(Rows, CsvProposed, Parent);
    Window.exec();
  }
};

TPrompts* Installed = nullptr;

}  // namespace

QString ExistingFolderOrHome(const QString& Folder) {
  // An empty path or one that is not a folder falls back to the home folder.
  return !Folder.isEmpty() && QFileInfo(Folder).isDir() ? Folder : QDir::homePath();
}

QString ProposedInExistingFolder(const QString& Path) {
  const QFileInfo Info(Path);
  // Example: a proposed file in a folder that no longer exists keeps its name but moves to the
  // home folder.
  if (!Path.isEmpty() && Info.absoluteDir().exists()) return Path;
  return QPathJoin(QDir::homePath(), Info.fileName());
}

TPrompts& Prompts() {
  static TQtPrompts Platform;
  return Installed ? *Installed : Platform;
}

void SetPrompts(TPrompts* P) { Installed = P; }
