// "使用ペン一覧": the pens of the selected files, counted on a worker thread;
// the total over all files first, each file's own table when it is
// selected, a file that does not load with its reason; by layer at the
// switch "レイヤ別".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/DrawingLoad.h"
#include "conversion/PenCensus.h"
#include "ui/FileTableWindow.h"
#include "ui/PenPalette.h"

class QCheckBox;

class TPenCensusWindow final : public TFileTableWindow {
  Q_OBJECT

 public:
  explicit TPenCensusWindow(QWidget* Parent = nullptr);

  // Counts the pens of the files (full paths), in their order, replacing
  // what the window shows.
  // The drawings are also compared with the pen table the settings set.
  void Start(std::vector<std::u16string> Paths, const TConvSettings& Settings = {});

  struct TFile : TFileCensus {
    QString Name;
    TPenPalette Palette;
  };

  QCheckBox* CheckByLayer;

 private:
  void Add(const TFile& F);
  void ShowEntry(int Entry) override;
  std::vector<std::vector<std::u16string>> CsvRows() const override;
  QString CsvName() const override;
  void WorkEnded(bool Stopped) override;
  QString TotalSummary() const;
  void ShowCensus(const QString& Details, const TPenCensus& C, const TLayerCensus& ByLayer,
                  const std::map<TLayerId, TLayerNames>& Names, const TPenPalette& P);

  std::vector<TFile> Files_;
  int Wanted_ = 0;
  TPenCensus Total_;
  TLayerCensus TotalByLayer_;
  std::map<TLayerId, TLayerNames> TotalNames_;
  TPenPalette TotalPalette_;
};
