#pragma once
// The import dialog every import plug-in shows: connect, pick a table, look at
// its first rows, choose structure or structure + data, and "Go!". The
// source's own connection fields and data access come from a subclass.
#include "import_run.h"
#include "source_table.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tessaly::import {

class ImportSettings;

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // item: the import item index of do_import; channel: the manager's side.
    ImportDialog(int item, ImportChannel channel, QWidget *parent = nullptr);
    ~ImportDialog() override;

    // The creation steps and the first state update: clears the target
    // name, lets the subclass set up and load its settings, applies the state rules.
    void start();

    int item() const { return m_item; }
    bool isConnected() const { return m_connected; }
    bool isTableOpen() const { return m_table != nullptr; }
    QString targetName() const { return m_targetName; }

protected:
    // --- what a source supplies ---
    // Window title, heading, connection fields (placed with fieldsLayout()).
    virtual void setUpSource() = 0;
    virtual void loadSettings(const ImportSettings &settings) = 0;
    virtual void saveSettings(ImportSettings &settings) = 0;
    // Closes an open connection, opens a new one from the fields and returns
    // the names for the table list. Throws ImportError.
    virtual QStringList connectSource() = 0;
    // Closes the connection (the table is closed first). Throws ImportError.
    virtual void disconnectSource() = 0;
    // Opens the named table with all its columns and rows. Throws ImportError.
    virtual SourceTable *openSourceTable(const QString &name) = 0;
    virtual void closeSourceTable() = 0;
    // "Connect!" may be pressed: the source's required fields are non-blank.
    virtual bool requiredFieldsFilled() const = 0;
    // Enables or locks the source's fields; called by every state update.
    virtual void applySourceState(bool connected) = 0;
    // A source that always lists one table has it picked by "Connect!".
    virtual bool picksItsOnlyTable() const { return false; }

    // --- for subclasses ---
    // The grid above the common controls where the connection fields go.
    QGridLayout *fieldsLayout() const { return m_fieldsLayout; }
    QLabel *heading() const { return m_heading; }
    QLabel *information() const { return m_information; }
    QPushButton *connectButton() const { return m_bcon; }
    QPushButton *disconnectButton() const { return m_bdis; }
    // Applies the state rules; connect field changes and focus losses here.
    void updateState();
    // Checks "Import structure + data" (or structure only), as a click does.
    void chooseStructure(bool withData);
    // Window colour when enabled, button-face colour when not.
    static void setEnabledLook(QWidget *widget, bool enabled);

private:
    void onConnect();
    void onDisconnect();
    void onTableSelected();
    void onStructureChoice();
    void onGo();
    void closeSource(bool showErrors);
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildCommonControls();
    void fitToContent();
    QLayout *buildConnectRow();
    QLayout *buildTableRow();
    QLayout *buildProgressRow();
    QLayout *buildGoRow();
    void closeTable();
    void showPreview(const QString &name);
    // The copy and its progress row; Go! calls it once the target is named.
    void runImport(const QString &target);
    void setRunning(bool running);
    bool reportProgress(int64_t rows);
    void reportOutcome(const ImportOutcome &outcome);

    int m_item;
    ImportChannel m_channel;
    QString m_targetName;
    QString m_chosenTable;
    bool m_connected = false;
    SourceTable *m_table = nullptr;
    bool m_running = false;
    bool m_stopRequested = false;
    QElapsedTimer m_sinceRepaint;

    QGridLayout *m_fieldsLayout = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_information = nullptr;
    QPushButton *m_bcon = nullptr;
    QPushButton *m_bdis = nullptr;
    QLabel *m_selectLabel = nullptr;
    QComboBox *m_tablist = nullptr;
    QRadioButton *m_struconly = nullptr;
    QRadioButton *m_strucdata = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QLabel *m_previewNote = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_bgo = nullptr;
    QPushButton *m_bcan = nullptr;
};

} // namespace tessaly::import
