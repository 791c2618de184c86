// An about window made as the program makes it, in a bundle of its own whose resources folder
// the tests fill with small pictures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>

#include "about/about.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/message_recorder.h"

namespace abouttest {

inline const std::string kDayTexture = "resources/land_ocean_ice_4096.jpg";
inline const std::string kNightTexture = "resources/land_ocean_ice_lights_4096.jpg";

class AboutFixture : public ::testing::Test {
 protected:
  void TearDown() override { form.reset(); }

  // A picture of one colour as a JPEG file in the bundle's resources folder.
  void WritePicture(const std::string& name, QRgb color, int width = 64, int height = 32) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(bundle.ResourcesPath() + name), "JPG", 95));
  }

  // Constructs the window and runs its create event, as Application->CreateForm does.
  void Create() {
    form = std::make_unique<TFrmAbout>();
    form->DoCreate();
  }

  // Shows the window without a modal loop and waits until it is on screen.
  void ShowAndWait() {
    form->AppVersion = "1.05";
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  // Lets the event loop run for a while.
  static void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  testsupport::BundleFixture bundle;
  testsupport::MessageRecorder messages;
  std::unique_ptr<TFrmAbout> form;
};

}  // namespace abouttest
