#pragma once

#include <functional>
#include <optional>

#include <QPointer>

#include "query/Listings.h"
#include "query/RecordFilters.h"
#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace favourites {
class FavouriteList;
}

namespace ui {

class ChgRecord;
class Notifier;
class FavouritesWindow;
class ImportWindow;
class Reminders;
class ReadErrorNotice;
class RadioTuning;

// The start-up window, alive for the whole run: the stations on the air today
// at a UTC time, filtered by language, and the chosen station's zones,
// frequencies and times. Its buttons open every other window; closing it
// closes the data file and those windows, which ends the program.
class Menu : public ProgramWindow
{
    Q_OBJECT

public:
    explicit Menu(const ui::Services& services, QWidget* parent = nullptr);
    ~Menu() override;

    // Makes the main window, runs its start-up and shows it, then asks the
    // start-up questions in front of it. Gives the shown window, or null when
    // it unloaded itself (data file not opened, or no offset stored: then the
    // set-up window is open instead).
    static QPointer<Menu> load(const ui::Services& services);
    // The same without the questions: whoever opens it asks them with
    // askStartUpQuestions() once its own window is out of the way.
    static QPointer<Menu> create(const ui::Services& services);

    // The start-up: reads the offset, finds the data folder, takes the
    // writer lock, opens the data file, writes the UTC time into the time box
    // and runs the on-air filter. False when the window unloaded itself instead.
    bool Form_Load();

    // The questions of a start-up, asked over the shown window: whether to
    // take the computer's clock offset, then (no schedule valid today) whether
    // to download the current season.
    void askStartUpQuestions();

    // The UTC offset read at start-up.
    qint16 utcOffset() const { return m_utcOffset; }

    // Takes the offset stored since the start (by the set-up): the time box
    // from it, then the on-air filter; the clock question when the set-up left
    // the computer's offset unanswered. The data file stays open.
    void applyUtcOffset();

    // The local time beside the time box: "(21:58 local)" for the UTC time
    // `utcText` and the stored offset (hours to add to the local time to
    // obtain UTC), wrapped into the day; empty when the text is no time.
    static QString localTimeText(const QString& utcText, int offset);

    // The favourites of the open data folder, and the reminders of them.
    favourites::FavouriteList& favouriteList() const { return *m_favourites; }
    Reminders& reminders() const { return *m_reminders; }

    // The start-up question when the computer's clock, `computerOffset` hours
    // to add to its time to obtain UTC, disagrees with the stored offset.
    static QString clockQuestion(int computerOffset, int storedOffset);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A .csv file dropped on the window opens the import window with it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The buttons that open the other windows.
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void About_Click();
    void Favourites_Click();

private:
    // Hands over to the set-up window, releasing the data file; false.
    bool showSetUp();
    // Asks once for each offset of the computer's clock that differs from
    // `stored` whether to take it; gives the offset to use.
    qint16 askAboutClock(qint16 stored);
    // The time box from the local clock and the offset, then the on-air filter.
    void startTime();
    // The on-air filter: every distinct station on the air, then the first
    // station's frequencies.
    void Verifier_Click();
    // The chosen station's on-air schedules as frequency lines, and the
    // programme of the first of them in the file.
    void ListeRadios_DblClick();
    // The station's frequency lines (each keeping its frequency) and its programme.
    // The frequency lines of `station`, each tunable.
    void showFrequencies(const QString& station, const query::StationFrequencies& frequencies);
    // Columns of the frequency list as wide as its widest line and two blanks.
    void fitColumns();
    void ListeRadios_Click();
    // The station list's right-button menu: "Add to favourites" or "Remove
    // from favourites" for the station under the pointer.
    void ListeRadios_ContextMenu(const QPoint& at);
    // The local time label from the time box.
    void showLocalTime();
    // The data file changed: the favourites' list and reminders follow.
    void dataChanged();
    void ListeRadios_KeyDown();
    void ListeRadios_KeyUp();
    void Langue_KeyDown();
    void Langue_KeyUp();
    // Closes the data file and the other windows.
    void Form_Unload();
    // When no schedule is valid today: offers, once a season, to download the
    // current one.
    void offerDownload();
    // The import window, this one disabled while it is open; the on-air filter
    // runs again after each import.
    void openImport(const std::function<void(ImportWindow&)>& prepare);

    // The on-air test's values from the language box, the clock and the time
    // box; nullopt when the time box holds no time of day.
    std::optional<query::OnAirQuery> onAirQuery() const;
    // Where a new window opens: beside this one, clear of its buttons (the
    // searches and the About window), or offset from it (the editing chain).
    enum class Placement
    {
        Beside,
        Offset,
    };
    // Shows the window kept in `slot`, brought forward when open, or else a
    // new one made by `make` and placed; null when none could be made.
    template <typename Window, typename Make>
    Window* showWindow(QPointer<Window>& slot, Placement placement, Make make);

    ui::Services m_services;
    qint16 m_utcOffset = 0;
    bool m_unloaded = false;

    QLabel* Label1 = nullptr;
    QLineEdit* Heure = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* LocalTime = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Langue = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* ListeRadios = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* FreqBox = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Prog = nullptr;
    QPushButton* Verifier = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* About = nullptr;
    QPushButton* Favourites = nullptr;

    // The windows this one opened, while they exist.
    QPointer<QDialog> m_freqFind;
    QPointer<QDialog> m_stationFind;
    QPointer<ChgRecord> m_chgRecord;
    QPointer<QDialog> m_about;
    QPointer<QDialog> m_import;
    QPointer<FavouritesWindow> m_favouritesWindow;
    favourites::FavouriteList* m_favourites = nullptr; // owned by the window
    Notifier* m_notifier = nullptr;                    // owned by the window
    Reminders* m_reminders = nullptr;                  // owned by the window
    ReadErrorNotice* m_readErrors = nullptr;           // owned by the window
    RadioTuning* m_radio = nullptr;                    // the frequency list tunes the radio
};

} // namespace ui
