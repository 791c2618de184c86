// The cadencer: the clock of an animated scene. It steps as often as the frames of the views
// that show the scene allow, and reports each step's elapsed time and the clock's time.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/lcl/types.h"

class TGLScene;

using TGLProgressEvent = std::function<void(TObject* Sender, double DeltaTime, double NewTime)>;

class TGLCadencer : public QObject {
 public:
  explicit TGLCadencer(QObject* parent = nullptr);
  ~TGLCadencer() override;

  TGLScene* Scene = nullptr;
  // The longest step, seconds; 0 for no limit. A slow frame then cannot make a large jump.
  double MaxDeltaTime = 0;
  TGLProgressEvent OnProgress;

  void SetScene(TGLScene* scene);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // Seconds: the sum of all steps taken.
  double CurrentTime() const { return currentTime_; }

  // One step by the wall clock: the time since the previous step (or since the cadencer was
  // enabled), capped.
  void Progress();
  // One step of `elapsed` seconds, capped.
  void Advance(double elapsed);

  // A view of the scene has put a frame on screen: time for the next step.
  void FramePresented();

 private:
  void ScheduleNext();
  QTimer timer_;
  QElapsedTimer clock_;
  bool enabled_ = false;
  bool waitingForFrame_ = false;
  double currentTime_ = 0;
};
