#pragma once

#include <QDialog>

namespace tessaly {

// The About box: the suite's name, version and purpose, and two web links
// opened with the desktop's browser.
class TfAbout final : public QDialog {
    Q_OBJECT

public:
    explicit TfAbout(QWidget *parent = nullptr);

private Q_SLOTS:
    void onLinkActivated(const QString &link);
};

} // namespace tessaly
