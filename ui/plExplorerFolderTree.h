// A folder tree (folders only) that tells its owner which folder the user
// selected. The owner polls SelectFolder; a selection made by the program
// shows in the tree but does not change what SelectFolder reads.
#pragma once

#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QTreeView;

class TplExplorerFolderTree : public QWidget {
  Q_OBJECT

 public:
  explicit TplExplorerFolderTree(QWidget* AOwner);

  // The folder the tree starts from. The empty string stands for the whole
  // file system, "/". A folder that does not exist leaves the root as it
  // was; the same non-empty folder again does nothing.
  QString RootFolder() const { return FRootFolder_; }
  void SetRootFolder(const QString& Value);

  // The path of the folder the user last selected; empty until then.
  QString SelectFolder() const { return FSelectFolder_; }
  // Shows the existing folder Value selected when it lies below the root,
  // without changing SelectFolder. Nothing for an empty Value.
  void SetSelectFolder(const QString& Value);
  // Shows the existing folder Value selected and makes it SelectFolder, as
  // if the user had chosen it (a folder dropped on the window).
  void ChooseFolder(const QString& Value);

  // The tree lives in the toolkit's own event loop, so there is no idle
  // loop to pause around modal windows.
  void IdleStop() {}
  void IdleRestart() {}

  QTreeView* View() const { return FTree_; }
  QFileSystemModel* Model() const { return FModel_; }
  // Above the tree: the places to start from (home, the folders where
  // removable and network drives appear, "/"), a field where a folder's
  // path can be typed or pasted, and whether hidden folders show.
  QComboBox* Places() const { return FPlaces_; }
  QLineEdit* PathEdit() const { return FPathEdit_; }
  QCheckBox* ShowHidden() const { return FShowHidden_; }

 signals:
  void RootFolderChanged(const QString& FullPath);
  void SelectFolderChanged(const QString& FullPath);

 private:
  void UserSelected(const QModelIndex& Index);
  void BuildPlaces();
  void PathEntered();
  void RevealShownFolder();
  void KeepTopRow();
  void RestoreTopRow();
  bool LiesUnderRoot(const QString& Path) const;

  QString FRootFolder_;    // as written; empty for the whole file system
  QString FRootPath_;      // the folder the tree shows, "/" for the whole file system
  QString FSelectFolder_;  // the user's last selection
  QString FShownFolder_;   // the selection as far as the tree knows it (user or program)
  bool FRooted_ = false;
  bool FSelectingByProgram_ = false;
  bool FRevealPending_ = false;    // the program's selection is still to be scrolled into view
  QPersistentModelIndex FTopRow_;  // the row at the top of the view while the model changes
  QFileSystemModel* FModel_;
  QTreeView* FTree_;
  QComboBox* FPlaces_;
  QLineEdit* FPathEdit_;
  QCheckBox* FShowHidden_;
};
