// Sound through ALSA on a thread of its own: the score is synthesized and
// written to the default playback device there, so neither the window nor
// the interpreter ever waits for it. The window polls how far it has got.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "graphics/score_reader.h"

class SoundOutput {
 public:
  enum State { IDLE, PREPARING, PLAYING, FINISHED, FAILED };

  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Stops what is playing, then starts the score at tempo beats a minute.
  void start(kvl::Score score, int tempo);
  // Silences the device at once and waits for the thread to end.
  void stop();

  State state() const { return m_state.load(std::memory_order_acquire); }
  // Seconds of the score that have reached the loudspeaker.
  double secondsPlayed() const;
  // Why the sound failed; read it once state() is FAILED.
  const std::string& failure() const { return m_failure; }

 private:
  void play(const kvl::Score& score, int tempo);
  void fail(const std::string& why);

  std::thread m_thread;
  std::atomic<State> m_state{IDLE};
  std::atomic<bool> m_stopRequested{false};
  std::atomic<std::int64_t> m_framesPlayed{0};
  std::string m_failure;  // written by the thread before it publishes FAILED
};
