#include "platform/qt/ScreenPlacement.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <memory>
#include <tuple>
#include <vector>

#include "ModalTestSupport.h"

namespace {

using platform::Rect;
using platform::qt::ClearOf;

struct ClearOfCase {
  const char* what;
  Rect window;
  std::vector<Rect> others;
  Rect expected;
};

TEST(ClearOfTest, MovesTheLeastDistanceToAFreePlaceOrStays) {
  const Rect area{0, 0, 1280, 800};
  const ClearOfCase cases[] = {
      {"clear already", {10, 10, 110, 110}, {{200, 200, 300, 300}}, {10, 10, 110, 110}},
      {"touching edges do not overlap", {0, 0, 100, 100}, {{100, 0, 200, 100}}, {0, 0, 100, 100}},
      // A chart across the screen's foot and a results window over its right end: the results go up.
      {"nearest free place", {924, 381, 1280, 697}, {{317, 450, 1280, 800}}, {924, 134, 1280, 450}},
      {"no room: stays", {0, 0, 1280, 500}, {{0, 400, 1280, 800}}, {0, 0, 1280, 500}},
      {"between two windows", {300, 0, 500, 100}, {{0, 0, 350, 100}, {600, 0, 1280, 100}}, {350, 0, 550, 100}},
      // The nearest free place in each direction: left of, right of, above and below another.
      {"left of another", {500, 100, 700, 300}, {{550, 0, 1280, 800}}, {350, 100, 550, 300}},
      {"right of another", {500, 100, 700, 300}, {{0, 0, 650, 800}}, {650, 100, 850, 300}},
      {"above another", {100, 500, 300, 700}, {{0, 550, 1280, 800}}, {100, 350, 300, 550}},
      {"below another", {100, 100, 300, 300}, {{0, 0, 1280, 250}}, {100, 250, 300, 450}},
  };
  for (const ClearOfCase& c : cases) {
    const Rect r = ClearOf(c.window, c.others, area);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.Width(), c.window.Width()) << c.what;
    EXPECT_EQ(r.Height(), c.window.Height()) << c.what;
  }
}

// Where no place is clear of everything, a window keeps off the kept parts (the main window's
// column of controls, its pages) and covers as little of the other windows as it can.
TEST(LeastCoveringTest, KeepsOffTheKeptPartsAndCoversTheLeastOfTheOthers) {
  const Rect area{0, 0, 1000, 600};
  const std::vector<Rect> kept{{0, 0, 200, 600}, {300, 400, 1000, 600}};
  const std::vector<Rect> others{{200, 100, 500, 300}, {500, 150, 800, 350}};
  // Only the strip above the pages right of the column has room; at its top right the window
  // covers 100 x 100 of the second window, anywhere else more.
  const std::optional<Rect> r = platform::qt::LeastCovering({200, 300, 500, 550}, kept, others, area);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->left, 700);
  EXPECT_EQ(r->top, 0);
  EXPECT_EQ(r->Width(), 300);
  EXPECT_EQ(r->Height(), 250);
  // Clear of everything already: it stays.
  const std::optional<Rect> same = platform::qt::LeastCovering({850, 0, 950, 100}, kept, others, area);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->left, 850);
  EXPECT_EQ(same->top, 0);
  // Wider than the room beside the column: no place.
  EXPECT_FALSE(platform::qt::LeastCovering({0, 0, 900, 80}, kept, others, area).has_value());
}

// Another window's controls come before its area: a tab bar along the top of the window on the
// right is kept clear although every place covers as much of the windows.
TEST(LeastCoveringTest, KeepsOffTheOtherWindowsControlsWhereAnyPlaceAllows) {
  const Rect area{0, 0, 1000, 600};
  const std::vector<Rect> kept{{0, 0, 200, 600}};
  const std::vector<Rect> others{{600, 0, 1000, 300}, {600, 300, 1000, 600}};
  const std::vector<Rect> controls{{600, 0, 1000, 30}, {900, 300, 1000, 330}};
  const std::optional<Rect> plain = platform::qt::LeastCovering({200, 0, 700, 400}, kept, others, area);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->top, 0);  // the nearest of equal covers, over the tab bar
  const std::optional<Rect> r = platform::qt::LeastCovering({200, 0, 700, 400}, kept, others, area, controls);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->left, 200);
  EXPECT_EQ(r->top, 30);
  // As tall as the screen: no place misses the tab bar; it covers the least of it.
  const std::optional<Rect> tall = platform::qt::LeastCovering({450, 0, 950, 600}, kept, others, area, controls);
  ASSERT_TRUE(tall.has_value());
  EXPECT_EQ(tall->left, 200);
}

// Over every layout of a small screen, the place chosen is inside the area and clear of the kept
// parts, and covers no more of the controls, and then of the windows, than the best place a
// search of every position finds.
RC_GTEST_PROP(LeastCoveringProperty, CoversTheLeastControlsThenWindowsOfEveryPlace, ()) {
  const Rect area{0, 0, 40, 30};
  const auto rect = [] {
    const int left = *rc::gen::inRange(0, 40), top = *rc::gen::inRange(0, 30);
    return Rect{left, top, left + *rc::gen::inRange(1, 41 - left), top + *rc::gen::inRange(1, 31 - top)};
  };
  const auto rects = [&rect](int most) {
    std::vector<Rect> out(static_cast<size_t>(*rc::gen::inRange(0, most + 1)));
    for (Rect& r : out) r = rect();
    return out;
  };
  const std::vector<Rect> kept = rects(2), others = rects(3), controls = rects(4);
  const Rect window = rect();
  const auto covered = [](const Rect& r, const std::vector<Rect>& list) {
    long sum = 0;
    for (const Rect& o : list) {
      const long w = std::min(r.right, o.right) - std::max(r.left, o.left);
      const long h = std::min(r.bottom, o.bottom) - std::max(r.top, o.top);
      if (w > 0 && h > 0) sum += w * h;
    }
    return sum;
  };
  std::optional<std::tuple<long, long>> best;
  for (int left = 0; left + window.Width() <= area.right; ++left) {
    for (int top = 0; top + window.Height() <= area.bottom; ++top) {
      const Rect r{left, top, left + window.Width(), top + window.Height()};
      if (covered(r, kept) > 0) continue;
      const std::tuple<long, long> cost{covered(r, controls), covered(r, others)};
      if (!best || cost < *best) best = cost;
    }
  }
  const std::optional<Rect> placed = platform::qt::LeastCovering(window, kept, others, area, controls);
  RC_ASSERT(placed.has_value() == best.has_value());
  if (!placed) return;
  RC_ASSERT(placed->Width() == window.Width());
  RC_ASSERT(placed->Height() == window.Height());
  RC_ASSERT(placed->left >= area.left && placed->top >= area.top && placed->right <= area.right &&
            placed->bottom <= area.bottom);
  RC_ASSERT(covered(*placed, kept) == 0L);
  RC_ASSERT((std::tuple<long, long>{covered(*placed, controls), covered(*placed, others)}) == *best);
}

// A window opened over the main window's pages moves off them where the screen has room; a shown
// window is resized at once where no window manager frames it later.
TEST(KeepOnScreenTest, AWindowKeepsOffTheMainWindowsPagesAndIsResizedWhereNothingFramesIt) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1280, 800});
  QWidget main;
  main.setGeometry(0, 0, 1000, 700);
  auto* pages = new QWidget(&main);
  pages->setGeometry(100, 500, 800, 200);
  platform::qt::KeepWindowsOff(pages);
  main.show();
  QDialog dialog(&main);
  dialog.setGeometry(200, 450, 300, 200);
  dialog.show();
  platform::qt::KeepOnScreen(&dialog);
  const QRect pagesOnScreen(pages->mapToGlobal(QPoint(0, 0)), pages->size());
  EXPECT_FALSE(dialog.frameGeometry().intersects(pagesOnScreen)) << dialog.frameGeometry().y();
  EXPECT_LE(dialog.frameGeometry().bottom(), pagesOnScreen.top());  // moved up: the least distance
  platform::qt::ResizeOnScreen(&dialog, 360, 200);
  EXPECT_EQ(dialog.width(), 360);
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// The program waits for the user once (its event loop blocks): the windows shown so far are the
// user's, no longer ones opened with what the user did last.
void WaitForTheUser() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

// A shown main window with a column of controls and pages that the program's other windows keep
// off (rectangles in the window).
struct MainWithParts {
  MainWithParts(const QRect& geometry, const QRect& columnRect, const QRect& pagesRect) {
    window.setGeometry(geometry);
    column->setGeometry(columnRect);
    pages->setGeometry(pagesRect);
    platform::qt::KeepWindowsOffControl(column);
    platform::qt::KeepWindowsOff(pages);
    window.show();
  }
  QWidget window;
  QWidget* column = new QWidget(&window);
  QWidget* pages = new QWidget(&window);
};

// Where a window goes does not hang on which window the window manager frames first: placed
// again (as when its frame comes) after a later window opened over it, it stays where it was, and
// the later window keeps off it.  A window over a control of the main window moves off it where the
// screen has room; where no place is clear of both the pages and the controls, it keeps off the pages.
TEST(KeepOnScreenTest, APlaceHangsOnTheOrderWindowsOpenedInNotOnTheirFramesAndKeepsOffControls) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(0, 0, 1000, 600), QRect(0, 0, 200, 600), QRect(300, 400, 700, 200));
  QWidget& main = parts.window;
  const QWidget* pages = parts.pages;
  const QWidget* column = parts.column;

  QDialog first(&main);
  first.setGeometry(100, 100, 300, 200);  // over the column: room to its right
  first.show();
  platform::qt::KeepOnScreen(&first);
  const QRect columnOnScreen(column->mapToGlobal(QPoint(0, 0)), column->size());
  EXPECT_FALSE(first.frameGeometry().intersects(columnOnScreen));
  const QPoint firstPlace = first.frameGeometry().topLeft();

  QDialog second(&main);
  second.setGeometry(250, 150, 300, 200);  // over the first window
  second.show();
  platform::qt::KeepOnScreen(&second);
  platform::qt::KeepOnScreen(&first);  // its frame came late
  EXPECT_EQ(first.frameGeometry().topLeft(), firstPlace);
  EXPECT_FALSE(second.frameGeometry().intersects(first.frameGeometry()));

  // Right of the 200-pixel column the screen has the room for a window framed as the main
  // window is, and not a pixel more.
  const int room = 1000 - (main.geometry().x() + 200) - (main.frameGeometry().width() - main.width());
  EXPECT_TRUE(platform::qt::FitsBesideControls(&main, room)) << room;
  EXPECT_FALSE(platform::qt::FitsBesideControls(&main, room + 1)) << room;

  // 900 wide: no place clears both the column and the pages; the pages win.
  QDialog wide(&main);
  wide.setGeometry(0, 350, 900, 80);
  wide.show();
  platform::qt::KeepOnScreen(&wide);
  const QRect pagesOnScreen(pages->mapToGlobal(QPoint(0, 0)), pages->size());
  EXPECT_FALSE(wide.frameGeometry().intersects(pagesOnScreen)) << wide.frameGeometry().y();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// Where no place keeps off both the pages and the column of controls but some place keeps off the
// column, the window stands there, over as little of the pages as it can: over the column it
// would stop the user's work with the file (the Open dialog over the record box at 1024 x 768).
TEST(KeepOnScreenTest, WhereNothingKeepsOffBothTheControlsComeBeforeThePages) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  // The column's frame on the screen 2..202, the pages' 502..998 x 452..598.
  MainWithParts parts(QRect(2, 2, 996, 596), QRect(0, 0, 200, 596), QRect(500, 450, 496, 146));
  const QRect columnOnScreen(parts.column->mapToGlobal(QPoint(0, 0)), parts.column->size());
  for (const bool modal : {false, true}) {
    QDialog dialog(&parts.window);
    dialog.setModal(modal);
    // A 400 x 500 frame: left of the pages it stands on the column; right of the column, on the pages.
    dialog.setGeometry(302, 52, 396, 496);
    dialog.show();
    platform::qt::KeepOnScreen(&dialog);
    EXPECT_FALSE(dialog.frameGeometry().intersects(columnOnScreen)) << modal << " " << dialog.frameGeometry().x();
    // The least of the pages: 100 x 48 at the screen's top, right of the column.
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(202, 0)) << modal;
    dialog.hide();
  }
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A window the user has open stays where it is when a modal dialog comes over it: the dialog,
// with no free place, covers as little of it as it can.  The plot and the toolbar are kept off
// where the screen has room beside the main window, and are no obstacle where it has none.
// (Offscreen windows get a frame 2 px wide all round: the places below are of frames.)
TEST(KeepOnScreenTest, AModalDialogMovesNoOpenWindowAndWindowsKeepOffThePlotWhereThereIsRoom) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1600, 1000});
  // Its frame 0..1004, its client from 2,2.
  MainWithParts parts(QRect(2, 2, 1000, 1000), QRect(0, 0, 200, 1000), QRect(200, 700, 600, 300));
  QWidget& main = parts.window;
  platform::qt::KeepWindowsOffWhereRoom(&main, [] { return Rect{200, 0, 1000, 700}; });
  const auto margin = [](const QWidget& w) { return w.geometry().topLeft() - w.frameGeometry().topLeft(); };

  QDialog parameters(&main);  // beside the main window, clear of everything
  parameters.setGeometry(1006, 22, 350, 300);
  parameters.show();
  platform::qt::KeepOnScreen(&parameters);
  const QPoint kept = parameters.frameGeometry().topLeft();
  ASSERT_EQ(kept, QPoint(1004, 20)) << margin(parameters).x();

  // Opened over the plot with room beside the main window: it goes there, below the parameters.
  QDialog calculator(&main);
  calculator.setGeometry(400, 100, 300, 200);
  calculator.show();
  platform::qt::KeepOnScreen(&calculator);
  EXPECT_EQ(calculator.frameGeometry().topLeft(), QPoint(1002, 324));
  calculator.hide();

  // A 704 x 754 frame: no place is clear of the parameters, the column and the pages.  It covers
  // the least of the parameters (78 rows, the nearest such place); the parameters, open before
  // the user, stay.
  WaitForTheUser();
  QDialog modal(&main);
  modal.setModal(true);
  modal.setGeometry(300, 100, 700, 750);
  modal.show();
  platform::qt::KeepOnScreen(&modal);
  EXPECT_EQ(parameters.frameGeometry().topLeft(), kept);
  EXPECT_EQ(modal.frameGeometry().topLeft(), QPoint(802, 246));
  modal.hide();

  // Too tall for the room beside the main window: it stays over the plot, clear of the rest.
  QDialog tall(&main);
  tall.setGeometry(300, 2, 560, 690);
  tall.show();
  platform::qt::KeepOnScreen(&tall);
  EXPECT_EQ(tall.frameGeometry().topLeft(), QPoint(298, 0));
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A modal dialog with no free place leaves the tab bar of a window the user has open uncovered
// where a place that covers as much of the windows allows it.
TEST(KeepOnScreenTest, AModalDialogKeepsOffAnOpenWindowsTabBar) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(2, 2, 996, 596), QRect(0, 0, 200, 596), QRect(200, 560, 100, 30));
  QDialog detectors(&parts.window);
  auto* tabs = new QTabBar(&detectors);
  tabs->addTab(QStringLiteral("Gamma"));
  tabs->setGeometry(0, 0, 396, 30);
  auto* button = new QPushButton(QStringLiteral("Close"), &detectors);
  button->setGeometry(300, 260, 90, 30);
  detectors.setGeometry(602, 2, 396, 296);
  detectors.show();
  platform::qt::KeepOnScreen(&detectors);
  const QPoint kept = detectors.frameGeometry().topLeft();
  QDialog below(&parts.window);
  below.setGeometry(602, 302, 396, 296);
  below.show();
  platform::qt::KeepOnScreen(&below);
  WaitForTheUser();

  QDialog modal(&parts.window);
  modal.setModal(true);
  modal.setGeometry(202, 2, 496, 396);
  modal.show();
  platform::qt::KeepOnScreen(&modal);
  EXPECT_EQ(detectors.frameGeometry().topLeft(), kept);
  const QRect modalFrame = modal.frameGeometry();
  EXPECT_FALSE(modalFrame.intersects(QRect(tabs->mapToGlobal(QPoint(0, 0)), tabs->size()))) << modalFrame.y();
  EXPECT_FALSE(modalFrame.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << modalFrame.y();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A window that yields to the main window (the count-rate chart) and has no free place moves a
// window it covers only where that window's own placement would put it: never onto the main
// window's menu bar, which the chart may cover and the other may not.  Placed again in any
// order afterwards, as when their frames come late, neither moves.
TEST(KeepOnScreenTest, AWindowMovedForAnotherStandsWhereItsOwnPlacementPutsIt) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  // The menu bar along the top is kept off as the pages are.
  MainWithParts parts(QRect(2, 2, 996, 596), QRect(0, 20, 100, 576), QRect(0, 0, 996, 20));
  QWidget& main = parts.window;
  const QWidget* menu = parts.pages;
  QDialog parameters(&main);
  parameters.setGeometry(602, 24, 296, 296);  // its frame 300 x 300 at 600,22, under the menu bar
  parameters.show();
  platform::qt::KeepOnScreen(&parameters);
  QWidget chart(&main, Qt::Window);
  platform::qt::KeepAbove(&chart, &main, true);
  chart.setGeometry(106, 312, 886, 286);  // no free place: it covers the least of the parameters
  chart.show();
  platform::qt::KeepOnScreen(&chart);
  const QRect menuOnScreen(menu->mapToGlobal(QPoint(0, 0)), menu->size());
  EXPECT_FALSE(parameters.frameGeometry().intersects(menuOnScreen)) << parameters.frameGeometry().y();
  const QRect parametersPlace = parameters.frameGeometry(), chartPlace = chart.frameGeometry();
  for (QWidget* first : {static_cast<QWidget*>(&parameters), static_cast<QWidget*>(&chart)}) {
    platform::qt::KeepOnScreen(first);
    platform::qt::KeepOnScreen(first == &chart ? static_cast<QWidget*>(&parameters) : &chart);
    EXPECT_EQ(parameters.frameGeometry(), parametersPlace);
    EXPECT_EQ(chart.frameGeometry(), chartPlace);
  }
  chart.hide();
  parameters.hide();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A window opened with a modal dialog, before the program waited for the user (a batch run opens
// its first file, then asks what to do with the files), gives way to the dialog where it has a
// free place: the dialog finds none clear of it.  One the user had open stays.
TEST(KeepOnScreenTest, AWindowOpenedWithAModalDialogGivesWayOneTheUserHadStays) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(2, 2, 396, 596), QRect(0, 0, 100, 596), QRect(100, 500, 296, 96));
  for (const bool userHadIt : {false, true}) {
    QDialog opened(&parts.window);
    opened.setGeometry(802, 402, 196, 196);
    opened.show();
    platform::qt::KeepOnScreen(&opened);
    const QPoint before = opened.frameGeometry().topLeft();
    if (userHadIt) WaitForTheUser();
    QDialog modal(&parts.window);
    modal.setModal(true);
    modal.setGeometry(402, 2, 496, 596);  // the whole height right of the main window
    modal.show();
    platform::qt::KeepOnScreen(&modal);
    if (userHadIt) {
      EXPECT_EQ(opened.frameGeometry().topLeft(), before);
    } else {
      EXPECT_FALSE(opened.frameGeometry().intersects(modal.frameGeometry())) << opened.frameGeometry().x();
    }
    modal.hide();
    opened.hide();
  }
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// Shows `window` at `geometry` and places it, as the program does a window it opens.
void ShowPlaced(QWidget& window, const QRect& geometry) {
  window.setGeometry(geometry);
  window.show();
  platform::qt::KeepOnScreen(&window);
}

// The user moves a window (no window manager runs: a move its placement did not make is the
// user's), and the window system tells of it.
void UserMoves(QWidget& window, const QPoint& frameCorner) {
  window.move(frameCorner);
  QCoreApplication::processEvents();
}

// Placed again (as at a record step or a file's loading) or met by a window opened later, a
// window the user put somewhere stays there: over another window, across the screen's bottom or
// right edge.  Only a window whose title bar the user could no longer reach comes back.
TEST(KeepOnScreenTest, AWindowTheUserMovedStaysWhereTheUserPutIt) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(2, 2, 396, 596), QRect(0, 0, 100, 596), QRect(100, 500, 296, 96));
  QDialog chart(&parts.window);  // opened before the parameters
  ShowPlaced(chart, QRect(702, 2, 296, 196));
  QDialog parameters(&parts.window);
  ShowPlaced(parameters, QRect(402, 2, 296, 196));
  QDialog results(&parts.window);
  ShowPlaced(results, QRect(402, 202, 296, 196));
  const QPoint resultsPlace = results.frameGeometry().topLeft(), chartPlace = chart.frameGeometry().topLeft();
  ASSERT_FALSE(parameters.frameGeometry().intersects(results.frameGeometry()));
  WaitForTheUser();

  struct Move {
    const char* where;
    QPoint to;        // where the user puts the frame's corner
    QPoint expected;  // where it stands after the next placement
  };
  const Move moves[] = {
      {"over a window opened after it", QPoint(500, 300), QPoint(500, 300)},
      {"over a window opened before it", QPoint(750, 50), QPoint(750, 50)},
      {"across the screen's bottom edge", QPoint(700, 480), QPoint(700, 480)},
      {"across the screen's right edge", QPoint(850, 100), QPoint(850, 100)},
      {"over the main window's controls", QPoint(20, 40), QPoint(20, 40)},
      // Its title bar above the screen: it comes back inside, the least distance.
      {"title bar above the screen", QPoint(600, -50), QPoint(600, 0)},
  };
  for (const Move& m : moves) {
    UserMoves(parameters, m.to);
    // (A frame above the screen's top is moved 2 px down by the offscreen screen itself.)
    ASSERT_LE((parameters.frameGeometry().topLeft() - m.to).manhattanLength(), 2) << m.where;
    platform::qt::KeepOnScreen(&parameters);  // a record step refreshes it
    EXPECT_EQ(parameters.frameGeometry().topLeft(), m.expected) << m.where;
    // A window a file opens with no free place moves no window the user put somewhere.
    QDialog opened(&parts.window);
    ShowPlaced(opened, QRect(402, 2, 596, 596));
    EXPECT_EQ(parameters.frameGeometry().topLeft(), m.expected) << m.where;
    EXPECT_EQ(results.frameGeometry().topLeft(), resultsPlace) << m.where;
    EXPECT_EQ(chart.frameGeometry().topLeft(), chartPlace) << m.where;
    opened.hide();
  }
  // Closed and opened again, it is placed as a new window: clear of the others.
  parameters.hide();
  parameters.move(402, 202);
  parameters.show();
  platform::qt::KeepOnScreen(&parameters);
  EXPECT_FALSE(parameters.frameGeometry().intersects(results.frameGeometry())) << parameters.frameGeometry().y();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A file's loading closes the windows of the file before and opens the new file's: each comes
// back where it stood (where the program put it or the user moved it), over a window the user
// moved meanwhile, and moves no other.  Closed and opened again by the user, a window is placed
// anew.  (Windows of one kind are of one class.)
TEST(KeepOnScreenTest, AWindowALoadClosesAndOpensAgainComesBackWhereItStood) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(2, 2, 396, 596), QRect(0, 0, 100, 596), QRect(100, 500, 296, 96));
  QWidget parameters(&parts.window, Qt::Window);
  ShowPlaced(parameters, QRect(402, 2, 296, 196));
  auto chart = std::make_unique<QDialog>(&parts.window);
  ShowPlaced(*chart, QRect(702, 402, 296, 196));
  auto results = std::make_unique<QFrame>(&parts.window, Qt::Window);
  ShowPlaced(*results, QRect(702, 2, 296, 196));
  WaitForTheUser();
  UserMoves(parameters, QPoint(650, 350));  // onto the chart
  const QPoint parametersAt = parameters.frameGeometry().topLeft();
  const QPoint chartAt = chart->frameGeometry().topLeft(), resultsAt = results->frameGeometry().topLeft();
  ASSERT_EQ(chartAt, QPoint(700, 400));
  WaitForTheUser();

  // The load: the file's windows go, and the new file's open where the program first puts them
  // (a warning box answered on the way).
  platform::qt::BeginReopeningWindows();
  chart->hide();
  results->hide();
  chart.reset();
  results.reset();
  QMessageBox warning(QMessageBox::Warning, QStringLiteral("File Read Warning"), QStringLiteral("Text"), QMessageBox::Ok,
                      &parts.window);
  QTimer::singleShot(0, &warning, [&warning] { warning.accept(); });
  warning.exec();
  QFrame newResults(&parts.window, Qt::Window);
  ShowPlaced(newResults, QRect(402, 2, 296, 196));
  QDialog newChart(&parts.window);
  ShowPlaced(newChart, QRect(402, 202, 296, 196));
  EXPECT_EQ(newChart.frameGeometry().topLeft(), chartAt);
  EXPECT_EQ(newResults.frameGeometry().topLeft(), resultsAt);
  EXPECT_EQ(parameters.frameGeometry().topLeft(), parametersAt);
  platform::qt::EndReopeningWindows();

  // The user closes the chart and opens it again: placed anew, it keeps off the parameters.
  newChart.hide();
  QDialog chartAgain(&parts.window);
  ShowPlaced(chartAgain, QRect(702, 402, 296, 196));
  EXPECT_FALSE(chartAgain.frameGeometry().intersects(parameters.frameGeometry())) << chartAgain.frameGeometry().x();
  EXPECT_EQ(parameters.frameGeometry().topLeft(), parametersAt);
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// Minimised and restored, a window comes back where it stood, and every other window stays
// where it stands, whether or not it had had a free place.
TEST(KeepOnScreenTest, MinimisingAndRestoringAWindowMovesNothing) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  platform::qt::KeepEveryWindowOnScreen();
  MainWithParts parts(QRect(2, 2, 396, 596), QRect(0, 0, 100, 596), QRect(100, 500, 296, 96));
  QDialog parameters(&parts.window);
  ShowPlaced(parameters, QRect(402, 2, 396, 296));
  // No free place for it: it covers part of the parameters.
  QDialog results(&parts.window);
  ShowPlaced(results, QRect(402, 202, 596, 396));
  QDialog chart(&parts.window);
  ShowPlaced(chart, QRect(802, 2, 196, 196));
  WaitForTheUser();
  QDialog* windows[] = {&parameters, &results, &chart};
  std::vector<QPoint> before;
  for (const QDialog* w : windows) before.push_back(w->frameGeometry().topLeft());
  const char* names[] = {"parameters", "results", "chart"};
  for (size_t r = 0; r < std::size(windows); ++r) {
    windows[r]->showMinimized();
    WaitForTheUser();
    windows[r]->showNormal();
    WaitForTheUser();
    for (size_t i = 0; i < std::size(windows); ++i) {
      EXPECT_EQ(windows[i]->frameGeometry().topLeft(), before[i]) << names[i] << " after restoring " << names[r];
    }
  }
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A dialog placed where Qt puts it (over its parent) steps the least distance off the main
// window's controls where the screen has room.
TEST(KeepEveryWindowOnScreenTest, ADialogOverTheMainWindowStepsOffItsControls) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1280, 800});
  platform::qt::KeepEveryWindowOnScreen();
  // The column's frame on the screen: 2..202.
  MainWithParts parts(QRect(2, 2, 1000, 700), QRect(0, 0, 200, 700), QRect(200, 500, 800, 200));
  QDialog dialog(&parts.window);
  dialog.setGeometry(150, 100, 300, 200);  // its frame from 148, over the column
  dialog.show();
  ASSERT_TRUE(vantorel_test::SpinUntil([&dialog] { return dialog.property(platform::qt::kPlacedProperty).toBool(); }));
  EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(202, 98));
  // A message box over a window shown before it steps off that window too, the least distance.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("File Read Warning"), QStringLiteral("Text"), QMessageBox::Ok,
                  &parts.window);
  box.show();
  box.setGeometry(QRect(dialog.geometry().topLeft() + QPoint(40, 40), QSize(200, 100)));
  box.hide();
  box.show();
  ASSERT_TRUE(vantorel_test::SpinUntil([&box] { return box.property(platform::qt::kPlacedProperty).toBool(); }));
  EXPECT_FALSE(box.frameGeometry().intersects(dialog.frameGeometry())) << box.frameGeometry().x() << "," << box.frameGeometry().y();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

}  // namespace
