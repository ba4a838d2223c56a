// File > Export: the console and the drawing written as a picture file, or
// the music on the staves as a sound file. Every format the window offers is
// one row of exportFormats(), so a further kind of export is one more row.
#pragma once

#include <QString>

#include <vector>

class CQuenbelDoc;
class CQuenbelView;
class QWidget;

// What an export may read: the view paints the console and the drawing, the
// document holds the session behind them; sound is written at the tempo the
// window plays at.
struct ExportSource {
  CQuenbelView* view;
  CQuenbelDoc* doc;
  int tempo;  // beats a minute
};

struct ExportFormat {
  QString name;    // the file dialog's filter label, without the pattern
  QString suffix;  // the file name's extension, without the dot
  // Writes the file whole or not at all; false with a reason to show.
  bool (*write)(const ExportSource& source, const QString& path, QString& failure);
};

// The formats in the order the dialog lists them; the first is the default.
const std::vector<ExportFormat>& exportFormats();

// Asks for a file and a format and writes it, reporting a failure in a
// message box. False when nothing was written.
bool exportDocument(QWidget* parent, const ExportSource& source);
