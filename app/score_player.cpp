// Playing the score in the window and following it on the staves.
#include "app/score_player.h"

#include <QAction>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/toolbar_icons.h"
#include "graphics/synthesizer.h"

namespace {

// How often the sounding heads are polled, and how long a status message stays.
constexpr int FOLLOW_MS = 30;
constexpr int MESSAGE_MS = 5000;

}  // namespace

ScorePlayer::ScorePlayer(CQuenbelDoc* doc, CQuenbelView* view, QStatusBar* bar, QObject* parent)
    : QObject(parent), m_doc(doc), m_view(view), m_bar(bar) {
  // The action exists before showPlayAction gives it an icon and text.
  m_playAction = new QAction(this);
  connect(m_playAction, &QAction::triggered, this, &ScorePlayer::togglePlay);
  showPlayAction();
  connect(&m_follow, &QTimer::timeout, this, &ScorePlayer::follow);
  // Opening a program stops any playing score.
  connect(m_doc, &CQuenbelDoc::programOpened, this, &ScorePlayer::stop);
  // The filter lets Space toggle playing without a shortcut.
  m_view->installEventFilter(this);
}

void ScorePlayer::addPlayActions(QToolBar* toolBar, QMenu* viewMenu) {
  toolBar->addSeparator();
  toolBar->addAction(m_playAction);
  viewMenu->addSeparator();
  viewMenu->addAction(m_playAction);
  auto* tempo = new QAction(QStringLiteral("テンポ(&T)..."), viewMenu);
  tempo->setStatusTip(QStringLiteral("再生と音のファイルの速さ (1 分間の拍数) を決めます"));
  connect(tempo, &QAction::triggered, this, &ScorePlayer::chooseTempo);
  viewMenu->addAction(tempo);
}

// The setter and the dialog both keep the tempo within the kvl range.
void ScorePlayer::setTempo(int tempo) { m_tempo = std::clamp(tempo, kvl::MIN_TEMPO, kvl::MAX_TEMPO); }

// The menu shows Space beside the entry; the key itself comes through
// eventFilter, since a shortcut would take every space typed.
void ScorePlayer::showPlayAction() {
  // Icon, text and tips all follow m_playing, so this runs after each change of it.
  m_playAction->setIcon(toolbarIcon(m_playing ? ToolbarIcon::Stop : ToolbarIcon::Play));
  m_playAction->setText(m_playing ? QStringLiteral("停止(&P)\tSpace") : QStringLiteral("再生(&P)\tSpace"));
  m_playAction->setToolTip(m_playing ? QStringLiteral("停止") : QStringLiteral("再生"));
  m_playAction->setStatusTip(m_playing ? QStringLiteral("演奏を止めます")
                                       : QStringLiteral("譜表の音符を演奏します (入力行が空のときは Space キー)"));
}

void ScorePlayer::togglePlay() {
  if (m_playing) stop();
  else play();
}

void ScorePlayer::play() {
  m_score = kvl::read_score(m_view->shownItems(), m_doc->session().drawing.staffs());
  // With no notes nothing starts and m_playing stays false.
  if (m_score.notes.empty()) {
    m_bar->showMessage(QStringLiteral("譜表に音符がありません"), MESSAGE_MS);
    return;
  }
  // start stops any earlier sound before this score begins.
  m_output.start(m_score, m_tempo);
  m_playing = true;
  showPlayAction();
  m_follow.start(FOLLOW_MS);
}

void ScorePlayer::stop() {
  m_follow.stop();
  m_output.stop();
  m_playing = false;
  // An empty head list is passed on so the view drops the highlight.
  m_heads.clear();
  m_view->setPlayingHeads(m_heads);
  showPlayAction();
}

// The heads whose sound has reached the loudspeaker and not yet ended.
void ScorePlayer::follow() {
  switch (m_output.state()) {
    case SoundOutput::FAILED:
      m_bar->showMessage(QStringLiteral("再生できません: %1").arg(QString::fromStdString(m_output.failure())),
                         MESSAGE_MS);
      stop();
      return;
    case SoundOutput::FINISHED:
    case SoundOutput::IDLE:
      stop();
      return;
    // While the score is still being synthesized there is no position yet, so nothing is marked.
    case SoundOutput::PREPARING:
      return;
    case SoundOutput::PLAYING:
      break;
  }
  // If a beat lasts 0.5 s, 3 s played is beat 6.
  const double beat = m_output.secondsPlayed() / kvl::seconds_per_beat(m_tempo);
  std::vector<QPoint> heads;
  for (const kvl::SoundingHead& head : kvl::heads_sounding_at(m_score, beat)) heads.emplace_back(head.x, head.y);
  // The view is told only when the set of heads changes, not on every poll.
  if (heads != m_heads) {
    m_heads = heads;
    m_view->setPlayingHeads(m_heads);
  }
}

void ScorePlayer::chooseTempo() {
  bool ok = false;
  // The dialog starts from the current tempo; Cancel leaves it as it was.
  const int tempo = QInputDialog::getInt(m_view->window(), QStringLiteral("テンポ"),
                                         QStringLiteral("1 分間の拍数 (4 分音符が 1 拍):"), m_tempo,
                                         kvl::MIN_TEMPO, kvl::MAX_TEMPO, 1, &ok);
  if (ok) setTempo(tempo);
}

bool ScorePlayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space with any modifier, or with text in the input line, goes on to the view to be typed; a
    // consumed Space returns true.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
        m_view->inputLine().empty()) {
      togglePlay();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
