// Play and Stop in the window: the score on the shown staves played through
// SoundOutput, the note that sounds highlighted on its staff, View > Tempo,
// and Space as the key for Play while the input line is empty.
#pragma once

#include <QObject>
#include <QTimer>

#include <QPoint>
#include <vector>

#include "app/sound_output.h"
#include "graphics/score_reader.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class CQuenbelDoc;
class CQuenbelView;

class ScorePlayer : public QObject {
  Q_OBJECT

 public:
  ScorePlayer(CQuenbelDoc* doc, CQuenbelView* view, QStatusBar* bar, QObject* parent);

  // Play/Stop joins the toolbar and, with Tempo..., the View menu.
  void addPlayActions(QToolBar* toolBar, QMenu* viewMenu);
  QAction* playAction() const { return m_playAction; }
  bool isPlaying() const { return m_playing; }
  // Beats a minute, for playing and for the sound files of File > Export.
  int tempo() const { return m_tempo; }
  void setTempo(int tempo);

 public slots:
  void togglePlay();
  void stop();
  void chooseTempo();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void play();
  void follow();
  void showPlayAction();

  CQuenbelDoc* m_doc;
  CQuenbelView* m_view;
  QStatusBar* m_bar;
  QAction* m_playAction = nullptr;
  QTimer m_follow;         // polls the sound's position while it plays
  SoundOutput m_output;
  kvl::Score m_score;      // what is playing, for the highlight
  std::vector<QPoint> m_heads;  // the heads highlighted now
  int m_tempo = kvl::DEFAULT_TEMPO;
  bool m_playing = false;
};
