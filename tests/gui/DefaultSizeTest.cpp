// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "tool/gui/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Tool::Gui::MainWindow;

// The window as a user first sees it: the default size, nothing remembered.
class DefaultSize : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are cleared before the window is built so no remembered size applies. TearDown
        // clears them again for the tests that follow.
        QSettings().clear();
        window = std::make_unique<MainWindow>("", "");
        // The window is shown before loading so that widgets get real geometry and isVisible can
        // be true.
        window->show();
        loadAndWait(*window, game.folder.path());
    }
    void TearDown() override { QSettings().clear(); }

    // The frame the pane shows for `entry` of `archive`, laid out.
    QWidget* open(const QString& archive, int entry)
    {
        select(*window, archive, entry);
        // Pending deletions and events are flushed so the previous frame is gone and the new one
        // is laid out. The frame is then taken from cell 0 of the content grid.
        flushDeletions();
        QCoreApplication::processEvents();
        return gridWidget(window->contentGrid(), 0);
    }

    // Why the user cannot see all of `widget`, or empty when it is shown whole.
    std::string unseen(QWidget* widget) const
    {
        if (!widget->isVisible())
            return "hidden";
        // The widget's rectangle, in window coordinates, so it can be compared with the window and
        // with each viewport.
        const QRect rect(widget->mapTo(window.get(), QPoint()), widget->size());
        if (!window->rect().contains(rect))
            return "outside the window";
        // The walk climbs ancestors until it reaches the window, so `widget` must be a descendant
        // of it. Any enclosing scroll area whose viewport does not fully contain the widget hides
        // part of it.
        for (QWidget* above = widget->parentWidget(); above != window.get(); above = above->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(above);
            if (area &&
                !QRect(area->viewport()->mapTo(window.get(), QPoint()), area->viewport()->size()).contains(rect))
                return "scrolled out of view";
        }
        return {};
    }

    Installation game;
    std::unique_ptr<MainWindow> window;
};

// The name a screen reader announces for `widget`: its own, or that of the label it is the buddy of.
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessibility interface has no name.
    if (!accessible)
        return {};
    const QString own = accessible->text(QAccessible::Name);
    // On this platform a combo box's name is its current text, and a label names it.
    if (!qobject_cast<QComboBox*>(widget) && !own.isEmpty())
        return own;
    // Only the first labelling relation is used, and a trailing colon is dropped, so "Zoom:" is
    // announced as "Zoom".
    for (const auto& label : accessible->relations(QAccessible::Label)) {
        QString text = label.first->text(QAccessible::Name);
        if (text.endsWith(':'))
            text.chop(1);
        return text;
    }
    return {};
}

// These are the widget kinds the user operates. Labels, frames and group boxes are not counted.
bool isControl(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QSlider*>(widget) ||
           qobject_cast<QLineEdit*>(widget) || qobject_cast<QTabBar*>(widget) ||
           qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
           qobject_cast<QTextEdit*>(widget);
}

TEST_F(DefaultSize, everyControlOfAPictureIsInView)
{
    const QStringList pictureControls = {
        "Zoom in",    "Zoom out",   "Actual size", "Fit",         "Background",       "Previous frame",   "Play",
        "Next frame", "Frame time", "Save image",  "Save sprite", "Save indexed PNG", "Save animated GIF"};
    const struct
    {
        const char* archive;
        int entry;
    } pictures[] = {{"BEAMS", 1}, {"FONTS", 1}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(std::string(picture.archive) + " " + std::to_string(picture.entry));
        QWidget* frame = open(picture.archive, picture.entry);
        ASSERT_NE(frame, nullptr);
        for (const QString& name : pictureControls) {
            QWidget* control = nullptr;
            // If several widgets share a name, the last one found is checked.
            for (QWidget* widget : frame->findChildren<QWidget*>()) {
                if (spokenName(widget) == name)
                    control = widget;
            }
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_EQ(unseen(control), "") << name.toStdString();
        }
        // Beyond the named controls, every visible control in the frame must also be fully in
        // view.
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            if (isControl(widget) && widget->isVisible()) {
                EXPECT_EQ(unseen(widget), "")
                    << widget->metaObject()->className() << " " << spokenName(widget).toStdString();
            }
        }
    }
}

TEST_F(DefaultSize, everyControlHasANameOfItsOwn)
{
    const struct
    {
        const char* archive;
        int entry;
    } shown[] = {{"BEAMS", -1}, {"BEAMS", 0}, {"BEAMS", 1}, {"BEAMS", 2}, {"FONTS", 1},
                 {"HELP", 2},   {"HELP", 3},  {"HELP", 4},  {"HELP", 5},  {"HELP", 6}};
    for (const auto& each : shown) {
        SCOPED_TRACE(std::string(each.archive) + " " + std::to_string(each.entry));
        select(*window, each.archive, each.entry);
        flushDeletions();
        for (QWidget* widget : window->centralWidget()->findChildren<QWidget*>()) {
            // The parts of a view, a spin box or a combo box are announced with it.
            QWidget* whole = widget->parentWidget();
            // The parts of a view, a spin box or a combo box are skipped. For example, a spin
            // box's inner line edit is announced through the spin box.
            if (isControl(widget) && !qobject_cast<QAbstractSpinBox*>(whole) && !qobject_cast<QComboBox*>(whole) &&
                !qobject_cast<QAbstractItemView*>(whole)) {
                EXPECT_FALSE(spokenName(widget).isEmpty()) << widget->metaObject()->className();
            }
        }
    }
    QWidget* beams1 = open("BEAMS", 1);
    QStringList flags;
    // Only check boxes inside the "Preferences" group are collected, in the order findChildren
    // returns them.
    for (QGroupBox* box : beams1->findChildren<QGroupBox*>()) {
        if (box->title() == "Preferences") {
            for (QCheckBox* flag : box->findChildren<QCheckBox*>())
                flags << spokenName(flag);
        }
    }
    EXPECT_EQ(flags, QStringList({"Clear", "Loop", "Palette", "Raw", "Shadows"}));
}

} // namespace
} // namespace tazek::Test
