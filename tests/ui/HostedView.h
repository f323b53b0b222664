#pragma once

#include "RegionView.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tarvel::test {

// The view in a window of its own, shown, at the size it has in the main window.
class HostedView : public testing::Test {
protected:
    void SetUp() override {
        m_host.resize(900, 600);
        m_view = new RegionView(&m_host);
        m_view->setGeometry(0, 0, 650, 465);
        m_host.show();
    }

    QWidget m_host;
    RegionView* m_view = nullptr;
};

}  // namespace tarvel::test
