#include "AppTestSupport.h"
#include "TimekeepingFakeView.h"
#include "support/ModalScript.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include "app/CGpsNav.h"
#include "app/CGridControlFactory.h"
#include "app/CPex32Doc.h"
#include "app/CPex32View.h"
#include "app/ClockDisplay.h"
#include "app/RawDataWindow.h"
#include "app/ViewCommands.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "dialogs/CLogType.h"
#include "dialogs/CPortDialog.h"
#include "dialogs/CReferencePositionDialog.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "dialogs/CSatsDataGrid.h"
#include "dialogs/CSyncClockDialog.h"
#include "grid/base/GridResourceIds.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXUserAttribute.h"
#include "platform/base/LastError.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/Framework.h"
#include "platform/kernel/PerformanceCounter.h"
#include "platform/kernel/Ticks.h"
#include "platform/resources/Resources.h"
#include "platform/serial/FakeSerialPort.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/CommandFraming.h"
#include "receiver/DecoderView.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/GpsPortControl.h"
#include "receiver/MessageRing.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverConfiguration.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverInitialisation.h"
#include "receiver/ReceiverState.h"
#include "receiver/ThreadGate.h"
#include "receiver/WeekRollover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

#define IDR_VIEWTEST 112

class ViewTestDoc : public CDocument {
    DECLARE_DYNCREATE(ViewTestDoc)
};
IMPLEMENT_DYNCREATE(ViewTestDoc, CDocument)

class ViewTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(ViewTestFrame)
};
IMPLEMENT_DYNCREATE(ViewTestFrame, CFrameWnd)

class ViewTestApp : public CWinApp {
public:
    ViewTestApp() : CWinApp(u"Doliva") {}
};

// Records what an update handler sets.
class ViewRecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    BOOL enabled = TRUE;
    int checked = -1;
};

class Pex32ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayUseTestClock(100000);
        RegisterStandardControls();
        // As the program's start: its string table (the grid's control names) and its grids.
        DolivaInstallResourceHooks();
        SetUpProgramGrids();
        m_wire = doliva::serial::FakeSerialWire::Create("pex32view");
        ASSERT_NE(m_wire, nullptr);
        setenv("DOLIVA_COM1", m_wire->Device().c_str(), 1);
        AppWriteProfileString(u"GPS Interface", u"Port", u"COM1");
        AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Generic NMEA");
        AppWriteProfileInt(u"GPS Interface", u"1PPS Interface", 0);
        m_previousResponder = DisplaySetMessageBoxResponder(
            [this](HWND, const std::u16string&, const std::u16string& text, UINT style) {
                m_boxes.push_back(text);
                m_boxStyles.push_back(style);
                if (m_whileBoxUp) {
                    m_whileBoxUp();
                }
                return m_boxAnswer;
            });
        m_app.m_nCmdShow = SW_SHOWNORMAL;
        m_app.AddDocTemplate(new CSingleDocTemplate(IDR_VIEWTEST, m_documentClass,
                                                    RUNTIME_CLASS(ViewTestFrame), RUNTIME_CLASS(CPex32View)));
    }
    void TearDown() override {
        CloseProgram();
        Pump();
        DisplaySetMessageBoxResponder(m_previousResponder);
        unsetenv("DOLIVA_COM1");
        unsetenv("DOLIVA_COM2");
    }

    // A second receiver's wire, which COM2 leads to for the rest of the test.
    static std::shared_ptr<doliva::serial::FakeSerialWire> SecondWire(const char* name) {
        auto wire = doliva::serial::FakeSerialWire::Create(name);
        if (wire) {
            setenv("DOLIVA_COM2", wire->Device().c_str(), 1);
        }
        return wire;
    }

    CPex32View* OpenProgram() {
        m_app.OnFileNew();
        auto* frame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
        return frame ? dynamic_cast<CPex32View*>(frame->GetActiveView()) : nullptr;
    }
    void CloseProgram() {
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        m_app.CloseAllDocuments(TRUE);
    }
    static void Pump() {
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                ::DispatchMessageW(&msg);
            }
        }
    }
    // Pumps the GUI thread's messages until the condition holds or a minute has passed: what it waits for
    // may come from another thread (a port's reader, a retry's open), which a busy machine can hold back
    // for seconds.
    static bool PumpUntil(const std::function<bool()>& done) {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             std::chrono::steady_clock::now() < end;) {
            Pump();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The start: its open runs off the GUI thread, then is taken here with the set-up that follows it.
    static void Start(CPex32View* view) {
        view->SendMessageW(kMsgStartGpsInit);
        ASSERT_TRUE(PumpUntil([&] { return !view->PortOpening(); }));
    }
    // A retry timer's tick: its try at opening the lost port runs off the GUI thread, then is taken here.
    static void RetryTick(CPex32View* view, UINT_PTR timer) {
        view->SendMessageW(WM_TIMER, timer);
        ASSERT_TRUE(PumpUntil([&] { return !view->LinkReopenPending(); }));
    }
    void Command(UINT id) { ::SendMessageW(m_app.m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static LONGLONG CounterNow() {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    // The receiver's time message for 12:34:ss as the receive thread queues it, its burst of input begun at
    // `burst` (on the performance counter; waited for when still to come), and the view's handling of it.
    static void ReceiveTimeMessage(CPex32View* view, int second, LONGLONG burst) {
        while (CounterNow() < burst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        CString zda;
        zda.Format(u"$GPZDA,1234%02d.00,10,03,2024,00,00", second);
        ASSERT_TRUE(AddNmeaChecksum(zda));
        ASSERT_TRUE(g_receiveList.Append(zda, MessageRing::kSlots, burst));
        view->SendMessageW(kMsgGpsDataQueued);
    }
    // Clock setting from the receiver's time messages alone (no 1PPS line here), every second.
    static void SetClockFromTimeMessages(CPex32View* view) {
        CSyncClockDialog& dialog = view->SyncClockDialog();
        dialog.m_syncMode = kSyncEverySecond;
        dialog.m_overrideTraim = TRUE;
        dialog.m_overrideIntegrity = TRUE;
        view->ApplySyncSettings();
    }
    // The big clock's text as the window shows it.
    static CString ClockShown(CPex32View* view) {
        CString text;
        if (CWnd* clock = view->GetDlgItem(IDC_CLOCK)) {
            clock->GetWindowText(text);
        }
        return text;
    }
    ViewRecordingCmdUI Update(CPex32View* view, UINT id) {
        ViewRecordingCmdUI ui;
        ui.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }

    ViewTestApp m_app;
    CRuntimeClass* m_documentClass = RUNTIME_CLASS(ViewTestDoc);
    std::shared_ptr<doliva::serial::FakeSerialWire> m_wire;
    MessageBoxResponder m_previousResponder;
    std::vector<std::u16string> m_boxes;
    std::vector<UINT> m_boxStyles;
    int m_boxAnswer = IDNO;
    // Runs while each box is up: what the window shows beside it.
    std::function<void()> m_whileBoxUp;
};

TEST_F(Pex32ViewTest, StartMessageOpensThePortAndReceivedSentencesReachTheDecoder) {
    // The receiver's 2024 date lies in the rollover span whatever day the test was built.
    SetRolloverSpanStart(apptest::Utc(2024, 1, 1, 0, 0, 0).GetTime());
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_interfaceMode.load(), kModeGenericNmea);
    EXPECT_FALSE(IsReceiverTime(view->Decoded().rxTime));

    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    EXPECT_EQ(g_initializing.load(), 0);

    CString zda = u"$GPZDA,123456.00,10,03,2024,00,00";
    ASSERT_TRUE(AddNmeaChecksum(zda));
    m_wire->Send(apptest::Narrow(zda) + "\r\n");
    // The decoder takes the time of the coming tick: one second after the sentence's.
    ASSERT_TRUE(PumpUntil([&] { return IsReceiverTime(view->Decoded().rxTime); }));
    EXPECT_EQ(view->Decoded().rxTime.GetTime(), apptest::Utc(2024, 3, 10, 12, 34, 57).GetTime());
    EXPECT_EQ(view->GetGpsTime().GetDay(), 10);
    EXPECT_FALSE(view->m_utcInfoText.IsEmpty());

    // A command goes out framed through the transmit thread.
    view->SendGpsCommand(u"$PGRMO,,3");
    CString expected = u"$PGRMO,,3";
    AddNmeaChecksum(expected);
    ASSERT_TRUE(m_wire->WaitReceived(expected.GetLength() + 2, 3000));
    EXPECT_EQ(m_wire->TakeReceived(), apptest::Narrow(expected) + "\r\n");
}

// A receiver gives one pulse a second until it says otherwise: its first "@@AP" of one pulse a second finds
// the modem-line events still in the port's mask and leaves the mask alone.
TEST_F(Pex32ViewTest, TheViewStartsAtOnePulseASecond) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Decoded().onePpsPulseMode);
}

// The satellites grid is the form's placeholder control, takes the decoders' summary texts and shows the
// channel table's rows; clearing the displays empties it.
TEST_F(Pex32ViewTest, SatellitesGridTakesThePlaceholderAndShowsWhatTheDecodersReport) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(view->GetDlgItem(IDC_SATS_GRID), grid);
    EXPECT_TRUE(grid->GetParam() != nullptr);
    // The mouse reaches the grid, not the form behind the placeholder.
    CRect place;
    grid->GetWindowRect(&place);
    EXPECT_EQ(::WindowFromPoint(CPoint(place.left + 4, place.bottom - 4)), grid->m_hWnd);

    view->SetSatsGridCellText(19, 1, u"3D Fix");
    EXPECT_EQ(grid->GetValueRowCol(19, 1), CString(u"3D Fix"));
    SatelliteChannelTable table{};
    table.fill(SatelliteChannelTables::m_emptySatRow);
    table[0] = SatelliteChannelRow{17, 40, 90, 33, 1, kSatFlagUsed << 8, 0};
    view->SetSatelliteTableForTest(table);
    view->UpdateSatsGrid();
    EXPECT_EQ(grid->GetValueRowCol(2, 1), CString(u"17"));
    EXPECT_EQ(grid->GetValueRowCol(2, 5), CString(u"33"));

    view->ClearReceiverDisplays();
    EXPECT_EQ(grid->GetValueRowCol(19, 1), CString());
    EXPECT_EQ(grid->GetValueRowCol(2, 1), CString());
    // The next refresh writes the row again.
    view->UpdateSatsGrid();
    EXPECT_EQ(grid->GetValueRowCol(2, 1), CString(u"17"));
}

// An NMEA receiver repeats the same GSA and GSV sentences while its sky stays; once the displays were
// emptied (a mode change, the watchdog's set-up, a lost port opened again), the repeats fill them again.
TEST_F(Pex32ViewTest, RepeatedNmeaSentencesFillTheEmptiedDisplaysAgain) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    const auto receive = [&] {
        for (const char16_t* text :
             {u"$GPGSA,A,3,05,13,,,,,,,,,,,1.8,1.0,1.5", u"$GPGSV,1,1,02,05,72,301,49,13,64,118,48"}) {
            EXPECT_TRUE(view->DecodeNmeaSentence(text)) << apptest::Narrow(text);
        }
    };
    const auto expectShown = [&](const char* after) {
        EXPECT_EQ(grid->GetValueRowCol(19, 1), CString(u"3-D Fix (A)")) << after;
        EXPECT_EQ(grid->GetValueRowCol(20, 1), CString(u"PDOP = 1.8, HDOP = 1.0, VDOP = 1.5")) << after;
        EXPECT_EQ(grid->GetValueRowCol(CSatsDataGrid::kFirstChannelRow, 1), CString(u"5")) << after;
        EXPECT_EQ(grid->GetValueRowCol(CSatsDataGrid::kFirstChannelRow + 1, 1), CString(u"13")) << after;
    };
    receive();
    expectShown("the first sentences");

    view->GetPortDialog()->m_autoRestart = TRUE;
    const struct {
        const char* name;
        std::function<void()> empty;
    } clears[] = {
        {"the displays cleared", [&] { view->ClearReceiverDisplays(); }},
        {"the watchdog's set-up", [&] { view->SendMessageW(WM_TIMER, kTimerWatchdog); }},
        {"a lost port opened again",
         [&] {
             m_wire->HangUp();
             ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
             RetryTick(view, kTimerWatchdog);
             ASSERT_FALSE(view->IsLinkLost());
         }},
    };
    for (const auto& clear : clears) {
        clear.empty();
        ASSERT_EQ(g_initializing.load(), 0) << clear.name;
        ASSERT_EQ(grid->GetValueRowCol(19, 1), CString()) << clear.name;
        receive();
        expectShown(clear.name);
    }
}

TEST_F(Pex32ViewTest, TickRunsTheTickPathAndReopensTheGate) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    // As the receive thread posts it: the mailbox takes it, and no other until the view has handled it.
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
    EXPECT_FALSE(g_ppsTicks.Post(PpsTick{}));
    view->SendMessageW(kMsgPpsTick, 1);
    EXPECT_TRUE(view->Pairing().tickSinceTimeMessage);
    EXPECT_EQ(apptest::Narrow(view->m_clockText).substr(0, 9), "12:00:05.");
    EXPECT_EQ(apptest::Narrow(view->m_utcInfoText).substr(0, 26), "UTC Day #070  12:00:05.000");
    EXPECT_NE(view->GetRawDataDialog()->GetEditText().Find(u"-- PPS --"), -1);
    // The PC's time, and the position columns' three lines each: current, average and reference.
    EXPECT_EQ(view->m_pcTimeText.Left(9), view->PcTime().Format(u"%H:%M:%S."));
    for (const CString* column :
         {&view->m_latitudeText, &view->m_longitudeText, &view->m_altitudeGpsText, &view->m_altitudeMslText}) {
        EXPECT_EQ(std::count(column->str().begin(), column->str().end(), u'\n'), 2) << apptest::Narrow(*column);
    }

    // A second edge before the next time message takes the extra-edge path: the UTC block is emptied.
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
    view->SendMessageW(kMsgPpsTick, 1);
    EXPECT_TRUE(view->m_utcInfoText.IsEmpty());

    // Clearing the receiver displays empties the texts and the shown channel table.
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 6));
    view->UpdateClockDisplay();
    ASSERT_FALSE(view->m_siderealText.IsEmpty());
    view->GpsNavSetDops(2.1, 1.8, 1.0, 1.5, 0.9);
    ASSERT_FALSE(view->GpsNavFormatDops().IsEmpty());
    view->ClearReceiverDisplays();
    EXPECT_EQ(view->GpsNavFormatDops(), CString()) << "the DOPs are zeroed";
    EXPECT_TRUE(view->m_utcInfoText.IsEmpty());
    EXPECT_TRUE(view->m_pcTimeText.IsEmpty());
    EXPECT_TRUE(view->m_siderealText.IsEmpty());
    EXPECT_TRUE(view->m_latitudeText.IsEmpty());

    // While closing the gate stays shut.
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
    view->SetClosing(TRUE);
    view->SendMessageW(kMsgPpsTick, 1);
    EXPECT_FALSE(g_ppsTicks.Post(PpsTick{}));
    // Nor does a second the decoders drive reach the display.
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 7));
    view->UpdateClockDisplay();
    EXPECT_TRUE(view->m_utcInfoText.IsEmpty());
    view->SetClosing(FALSE);
    g_ppsTicks.EndHold();
}

// The view reads an edge's tick once and hands it on to the clock set: the receive thread cannot post the
// next one meanwhile (here as the outage watch reads its clock, between the tick's handling and the set),
// and can once the tick is handled.
TEST_F(Pex32ViewTest, NoTickIsPostedWhileTheViewHandlesOne) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{.edgeCounter = counter.QuadPart}));
    const PpsTick edge = g_ppsTicks.Latest();
    int refused = 0;
    view->OutageWatch().SetClock([&] {
        refused += g_ppsTicks.Post(PpsTick{.edgeCounter = counter.QuadPart + 10'000'000}) ? 0 : 1;
        return ::GetTickCount64();
    });
    view->SendMessageW(kMsgPpsTick, 1);
    view->OutageWatch().SetClock([] { return ::GetTickCount64(); });
    ASSERT_TRUE(view->Pairing().tickSinceTimeMessage);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(g_ppsTicks.Latest().sequence, edge.sequence);
    EXPECT_TRUE(g_ppsTicks.Post(PpsTick{})) << "the view has handled the tick";
    g_ppsTicks.EndHold();
}

// A program nobody sees (no display: its windows are painted only when their pixels are asked for) formats
// no clock text at its seconds; the second itself is handled all the same.
TEST_F(Pex32ViewTest, WithNobodyLookingATickFormatsNoClockText) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    const CString before = view->m_clockText;
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
    DisplayPaintOnlyOnDemand(true);
    view->SendMessageW(kMsgPpsTick, 1);
    DisplayPaintOnlyOnDemand(false);
    EXPECT_TRUE(view->Pairing().tickSinceTimeMessage);
    EXPECT_EQ(view->m_clockText, before);
    EXPECT_TRUE(view->m_utcInfoText.IsEmpty());
    EXPECT_TRUE(view->m_siderealText.IsEmpty());
    EXPECT_TRUE(view->m_pcTimeText.IsEmpty());
    EXPECT_TRUE(g_ppsTicks.Post(PpsTick{})) << "the view has handled the tick";
    g_ppsTicks.EndHold();
}

// Before the receiver has sent a time, a second's display shows nothing of it: the big clock keeps what the
// start put there, and the receiver's texts stay empty. Once it has, each position column shows its own
// field of the current position first, then of the average and the reference.
TEST_F(Pex32ViewTest, TheSecondsDisplayWaitsForAReceiverTimeAndSplitsThePositionIntoItsColumns) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(IsReceiverTime(view->Decoded().rxTime));
    CGpsNav* nav = view->GetGpsNav();
    nav->UpdatePosition(12.5, -45.25, 300.0, 250.0, 0);
    nav->SetReferencePosition(-33.75, 151.125, 40.0, 20.0);
    const CString clock = view->m_clockText;
    view->UpdateClockDisplay();
    EXPECT_EQ(view->m_clockText, clock);
    for (const CString* text : {&view->m_utcInfoText, &view->m_siderealText, &view->m_latitudeText}) {
        EXPECT_TRUE(text->IsEmpty()) << apptest::Narrow(*text);
    }

    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    view->UpdateClockDisplay();
    const auto split = [](const CString& text, char16_t separator) {
        std::vector<CString> parts;
        for (int start = 0;;) {
            const int end = text.Find(separator, start);
            parts.push_back(text.Mid(start, end < 0 ? text.GetLength() - start : end - start));
            if (end < 0) {
                return parts;
            }
            start = end + 1;
        }
    };
    const int format = view->GetNavDataFormat();
    const CString positions[] = {nav->FormatCurrentPosition(format), nav->FormatAveragePosition(format),
                                 nav->FormatReferencePosition(format)};
    std::vector<std::vector<CString>> columns;
    for (const CString* column :
         {&view->m_latitudeText, &view->m_longitudeText, &view->m_altitudeGpsText, &view->m_altitudeMslText}) {
        columns.push_back(split(*column, u'\n'));
        ASSERT_EQ(columns.back().size(), 3u) << apptest::Narrow(*column);
    }
    for (std::size_t line = 0; line < 3; ++line) {
        const std::vector<CString> shown = {columns[0][line], columns[1][line], columns[2][line], columns[3][line]};
        EXPECT_EQ(shown, split(positions[line], u'\t')) << "line " << line;
    }
    EXPECT_NE(columns[0][0], columns[1][0]) << "latitude and longitude told apart";
}

// An Oncore that reports local time is sent the time set-up again when the time zone's bias changes (here
// daylight time begins); one that reports UTC is not, nor is anything sent while the bias stays.
TEST_F(Pex32ViewTest, ABiasChangeSendsTheTimeSetUpAgainToAnOncoreOnLocalTime) {
    const testsupport::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    AppWriteProfileInt(u"GPS Interface", u"NoGpsInit", 1);
    const auto onWire = [](CString command) {
        AddOncoreChecksum(command);
        return GpsCommandWireBytes(command);
    };
    const std::string timeSetup = onWire(OncoreCommand("Aw", {1}));
    const CString marker = OncoreCommand("Bb", {0});
    // The start's identification of the silent receiver waits on a clock that runs fast, and on the window's
    // timers: the time set-up queues behind it otherwise.
    static std::atomic<ULONGLONG> s_waitClock;
    s_waitClock = 0;
    SetGpsWaitClock([] { return s_waitClock += 40; });
    const std::shared_ptr<void> realClock(nullptr, [](void*) { SetGpsWaitClock(nullptr); });
    for (const BOOL localTime : {TRUE, FALSE}) {
        SCOPED_TRACE(localTime ? "local time" : "UTC");
        AppWriteProfileInt(u"GPS Rx Settings", u"Gps Rx On Local Time", localTime);
        CPex32View* view = OpenProgram();
        ASSERT_NE(view, nullptr);
        Start(view);
        ASSERT_TRUE(m_wire->IsOpen());
        ASSERT_EQ(view->GetReceiverParameters().gpsRxOnLocalTime, localTime);
        ASSERT_TRUE(PumpUntil([&] {
            DisplayAdvanceTestClock(20);
            return !view->IsInitialising();
        }));
        // The time set-ups sent by the zone's readings: those the marker sent after them has caught up with.
        const auto timeSetupsSent = [&](const std::function<void()>& read) {
            read();
            view->SendGpsCommand(marker);
            std::string sent;
            EXPECT_TRUE(PumpUntil([&] {
                sent += m_wire->TakeReceived();
                return sent.find(onWire(marker)) != std::string::npos;
            }));
            int count = 0;
            for (std::size_t at = sent.find(timeSetup); at != std::string::npos; at = sent.find(timeSetup, at + 1)) {
                ++count;
            }
            return count;
        };
        // A second before daylight time begins (01:00 UTC on the last Sunday of March).
        apptest::ScopedManualClock clock{apptest::Utc(2024, 3, 31, 0, 59, 59), 0};
        timeSetupsSent([&] { view->ReadTimeZone(); });
        EXPECT_EQ(timeSetupsSent([&] { view->ReadTimeZone(); }), 0) << "the bias stayed";
        EXPECT_EQ(timeSetupsSent([&] {
                      clock.clock->Advance(1000);
                      view->ReadTimeZone();
                      view->ReadTimeZone();
                  }),
                  localTime ? 1 : 0);
        CloseProgram();
        Pump();
    }
}

// Each second's display takes the lock from the satellites tracked: the clock's colour and the warning sound
// follow it.
TEST_F(Pex32ViewTest, EachSecondTakesTheLockFromTheTrackedSatellites) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    view->GetGpsNav()->SetTrackedCount(2);
    view->UpdateClockDisplay();
    EXPECT_TRUE(view->IsOutOfLock()) << "two satellites give no 3-D timing solution";
    // The lock comes under the same second's text: the clock is painted again, in its new colour.
    const HWND clock = view->GetDlgItem(IDC_CLOCK)->m_hWnd;
    const CString shown = ClockShown(view);
    ::ValidateRect(clock, nullptr);
    view->GetGpsNav()->SetTrackedCount(4);
    view->UpdateClockDisplay();
    EXPECT_FALSE(view->IsOutOfLock());
    ASSERT_EQ(ClockShown(view), shown);
    EXPECT_TRUE(::GetUpdateRect(clock, nullptr, FALSE)) << "the clock keeps its red of no lock";
}

// A set of the clock is noted in the Set PC Clock dialog with the second's UTC block, one count per set;
// a program nobody sees still notes it with the text. Here the receiver's time messages drive the clock (no
// 1PPS line, both overrides on), each taken from a burst that began a second after the one before.
TEST_F(Pex32ViewTest, EachClockSetIsNotedInTheSetPcClockDialog) {
    SetRolloverSpanStart(apptest::Utc(2024, 1, 1, 0, 0, 0).GetTime());
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_EQ(g_initializing.load(), 0);
    apptest::ScopedManualClock clock{apptest::Utc(2024, 3, 10, 12), 0};
    SetClockFromTimeMessages(view);
    CSyncClockDialog& dialog = view->SyncClockDialog();

    // Each burst began a moment before its message is handled, the second's a second after the first's.
    const LONGLONG firstBurst = CounterNow() - NsToPerformanceCounter(100'000'000);
    ReceiveTimeMessage(view, 56, firstBurst);
    ASSERT_EQ(clock.clock->Sets().size(), 1u);
    EXPECT_EQ(dialog.m_resetCount, 1u);
    EXPECT_EQ(apptest::Narrow(dialog.m_lastSyncText).substr(0, 26), "UTC Day #070  12:34:56.000");
    EXPECT_EQ(dialog.m_lastSyncText, view->m_utcInfoText);

    DisplayPaintOnlyOnDemand(true);
    ReceiveTimeMessage(view, 57, firstBurst + NsToPerformanceCounter(1'000'000'000));
    DisplayPaintOnlyOnDemand(false);
    ASSERT_EQ(clock.clock->Sets().size(), 2u);
    EXPECT_EQ(dialog.m_resetCount, 2u);
    EXPECT_EQ(apptest::Narrow(dialog.m_lastSyncText).substr(0, 26), "UTC Day #070  12:34:57.000");
}

// A set the system keeps refusing is given up: the exclamation box says why, clock setting is off in the
// view and in Set PC Clock, and nothing is noted as set.
TEST_F(Pex32ViewTest, AClockSetTheSystemKeepsRefusingIsGivenUpWithABox) {
    SetRolloverSpanStart(apptest::Utc(2024, 1, 1, 0, 0, 0).GetTime());
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    apptest::ScopedManualClock clock{apptest::Utc(2024, 3, 10, 12), 0};
    clock.clock->FailSetsWith(ERROR_PRIVILEGE_NOT_HELD);
    SetClockFromTimeMessages(view);
    m_boxes.clear();

    const LONGLONG firstBurst = CounterNow() - NsToPerformanceCounter(100'000'000);
    for (int n = 0; n < ClockSynchroniser::kRefusedSetsBeforeGivingUp; ++n) {
        ReceiveTimeMessage(view, 50 + n, firstBurst + NsToPerformanceCounter(n * 1'000'000'000LL));
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind(u"Error while trying to set System Time\nValue = \"", 0), 0u)
        << apptest::Narrow(CString(m_boxes[0].c_str()));
    EXPECT_EQ(view->GetTimeSyncMode(), kSyncOff);
    EXPECT_EQ(view->SyncClockDialog().m_syncMode, kSyncOff);
    EXPECT_EQ(view->SyncClockDialog().m_resetCount, 0u);
}

TEST_F(Pex32ViewTest, MenuCommandsRouteToTheViewAndUpdateTheirChecks) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);

    Command(kCmdDisplayGmst);
    EXPECT_EQ(view->GetClockDisplayMode(), kDisplayGmst);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Clock Display Mode Enum", -1), kDisplayGmst);
    EXPECT_EQ(Update(view, kCmdDisplayGmst).checked, 1);
    EXPECT_EQ(Update(view, kCmdDisplayUtc).checked, 0);

    Command(kCmdFormatMinutes);
    EXPECT_EQ(view->GetNavDataFormat(), 1);
    EXPECT_EQ(Update(view, kCmdFormatMinutes).checked, 1);
    EXPECT_EQ(Update(view, kCmdFormatSeconds).checked, 0);

    struct SoundCase {
        UINT command;
        BOOL soundOn, soundOutOfLock;
    };
    for (const SoundCase& c :
         {SoundCase{kCmdSoundOutOfLock, FALSE, TRUE}, SoundCase{kCmdSoundTicks, TRUE, FALSE},
          SoundCase{kCmdSoundNone, FALSE, FALSE}, SoundCase{kCmdSoundAll, TRUE, TRUE}}) {
        Command(c.command);
        EXPECT_EQ(view->IsSoundOn(), c.soundOn) << c.command;
        EXPECT_EQ(view->IsSoundOutOfLock(), c.soundOutOfLock) << c.command;
        for (UINT other : {kCmdSoundAll, kCmdSoundOutOfLock, kCmdSoundTicks, kCmdSoundNone}) {
            EXPECT_EQ(Update(view, other).checked, other == c.command ? 1 : 0) << c.command << " " << other;
        }
    }

    // The raw-data window opens from the menu and the echo then reaches it.
    Command(kCmdRawData);
    ASSERT_NE(view->GetRawDataDialog(), nullptr);
    ASSERT_NE(view->GetRawDataDialog()->m_hWnd, nullptr);
    EXPECT_TRUE(view->IsRawWindowShown());
    view->AddRawDataLine(u"-> hello\r\n");
    EXPECT_EQ(apptest::Narrow(view->GetRawDataDialog()->GetEditText()), "-> hello\r\n");
    view->GetRawDataDialog()->SendMessageW(WM_CLOSE);
    Pump();
    view->AddRawDataLine(u"gone");
    EXPECT_FALSE(view->IsRawWindowShown());

    Command(kCmdManualCommands);
    const HWND manualCommands = ::FindWindowW(nullptr, u"Manual Commands");
    ASSERT_NE(manualCommands, nullptr);
    EXPECT_TRUE(::IsWindowVisible(manualCommands));

    // Search mode disables the receiver-dependent settings.
    g_interfaceMode = kModeSearch;
    EXPECT_FALSE(Update(view, kCmdTimingParameters).enabled);
    EXPECT_FALSE(Update(view, kCmdManualCommands).enabled);
    EXPECT_FALSE(Update(view, kCmdUnused33527).enabled);
}

TEST_F(Pex32ViewTest, SelfSurveyAsksAndSendsTheCommandOfTheReceiver) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 4;
    g_receiverIdentity.activeChannels = 12;

    m_boxAnswer = IDNO;
    Command(kCmdSelfSurvey);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind(u"NOTICE: The GPS Receiver internal Self Survey mode", 0), 0u);
    EXPECT_FALSE(m_wire->WaitReceived(1, 200));
    // The questions break their lines only between sentences (the box wraps the rest to its width).
    Command(kCmdSelfTest);
    g_interfaceMode = kModeUbloxUbx;
    Command(kCmdSelfSurvey);
    g_interfaceMode = kModeMotorolaBinary;
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[1].rfind(u"WARNING: Self Test will disable the GPS receiver", 0), 0u);
    // The u-blox notice: no word of the Motorola survey's settings or of its 10,000 fixes.
    EXPECT_EQ(m_boxes[2].rfind(u"NOTICE: The GPS Receiver internal Self Survey mode", 0), 0u);
    EXPECT_EQ(m_boxes[2].find(u"TRAIM"), std::u16string::npos);
    EXPECT_NE(m_boxes[2].find(u"will achieve a horizontal position accuracy"), std::u16string::npos);
    // Each is a warning asked Yes or No.
    for (const UINT style : m_boxStyles) {
        EXPECT_EQ(style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONEXCLAMATION | MB_YESNO));
    }
    for (const std::u16string& box : m_boxes) {
        for (std::size_t end = box.find(u"\r\n"); end != std::u16string::npos;
             end = box.find(u"\r\n", end + 2)) {
            const std::size_t last = box.find_last_not_of(u" \r\n", end);
            ASSERT_NE(last, std::u16string::npos);
            EXPECT_NE(std::u16string(u".?:").find(box[last]), std::u16string::npos)
                << Utf16ToUtf8(box.substr(last > 30 ? last - 30 : 0, 40));
        }
    }
    m_boxes.clear();

    m_boxAnswer = IDYES;
    Command(kCmdSelfSurvey);
    CString expected = CString(u"@@Gd") + CString(static_cast<TCHAR>(3));
    AddOncoreChecksum(expected);
    ASSERT_TRUE(m_wire->WaitReceived(expected.GetLength() + 2, 3000));
    EXPECT_EQ(m_wire->TakeReceived(), GpsCommandWireBytes(expected));
    // The self test of this receiver's family.
    Command(kCmdSelfTest);
    CString selfTest = u"@@Ia";
    AddOncoreChecksum(selfTest);
    ASSERT_TRUE(m_wire->WaitReceived(selfTest.GetLength() + 2, 3000));
    EXPECT_EQ(m_wire->TakeReceived(), GpsCommandWireBytes(selfTest));
    g_interfaceMode = kModeGenericNmea;
}

// In Rx Only mode no set-up asks for the T-RAIM status: the run's first one reaches the receiver-ID window
// all the same, and only the first.
TEST_F(Pex32ViewTest, TheFirstTraimStatusOfARunReachesTheReceiverIdWindowInRxOnlyMode) {
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary Rx Only");
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    ASSERT_EQ(g_interfaceMode.load(), kModeMotorolaRxOnly);
    CString status = CString(u"@@Hn") + CString(u'\0', 71);
    ASSERT_TRUE(AddOncoreChecksum(status));
    Command(kCmdRawData);
    Command(kCmdReceiverIdMessage);
    const auto count = [](const CString& text) {
        int n = 0;
        for (int at = text.Find(u"@@Hn"); at >= 0; at = text.Find(u"@@Hn", at + 1)) {
            ++n;
        }
        return n;
    };
    for (int sent = 1; sent <= 2; ++sent) {
        m_wire->Send(GpsCommandWireBytes(status));
        ASSERT_TRUE(PumpUntil([&] { return count(view->GetRawDataDialog()->GetEditText()) == sent; }));
    }
    const CString rxId = view->GetRxIdDialog()->GetEditText();
    EXPECT_EQ(count(rxId), 1) << apptest::Narrow(rxId);
    EXPECT_NE(rxId.Find(u"@@Hn , Pulse off, 1PPS Ref to UTC"), -1);
}

// A Garmin status sentence starts the receiver-ID window afresh with its report; the other Garmin reports are
// added below it.
TEST_F(Pex32ViewTest, GarminStatusStartsTheReceiverIdWindowAfreshAndItsReportsFollow) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdReceiverIdMessage);
    ASSERT_TRUE(view->DecodeNmeaSentence(u"$PGRMO,GPGSV,1"));
    ASSERT_NE(view->GetRxIdDialog()->GetEditText().Find(u"Target Sentence = GPGSV"), -1);

    ASSERT_TRUE(view->DecodeNmeaSentence(u"$PGRMT,GPS 15L/15H VER 2.05,P,P,R,R,P,C,31"));
    ASSERT_TRUE(view->DecodeNmeaSentence(u"$PGRMO,GPGGA,1"));
    const CString shown = view->GetRxIdDialog()->GetEditText();
    const int status = shown.Find(u"GPS 15L/15H VER 2.05");
    EXPECT_NE(status, -1) << apptest::Narrow(shown);
    EXPECT_GT(shown.Find(u"Board temperature (degrees C) = 31"), status);
    EXPECT_EQ(shown.Find(u"Target Sentence = GPGSV"), -1) << "the window started afresh";
    EXPECT_GT(shown.Find(u"Target Sentence = GPGGA"), status);
}

TEST_F(Pex32ViewTest, StoredPcModeShowsThePcTimeAtOnceAndClosingWritesTheViewKeys) {
    const testsupport::ScopedTimeZone zone("IST-5:30");
    AppWriteProfileInt(u"PexView", u"Clock Display Mode Enum", kDisplayPc);
    AppWriteProfileInt(u"PexView", u"Sound", 0);
    AppWriteProfileInt(u"PexView", u"Sound OOL", 0);
    AppWriteProfileInt(u"PexView", u"Data", 1);
    AppWriteProfileInt(u"PexView", u"Satellite Sort Mode", 2);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsSoundOutOfLock());
    EXPECT_EQ(view->GetNavDataFormat(), 1);
    EXPECT_EQ(g_satelliteSortMode, 2);
    EXPECT_EQ(view->GetClockDisplayMode(), kDisplayPc);
    EXPECT_EQ(view->m_clockText.GetLength(), 12); // "%H:%M:%S." and three digits
    EXPECT_EQ(view->m_clockText.GetAt(8), u'.');
    // Local time, as the mode shows it later: five and a half hours ahead of UTC here.
    const CString localHms = view->PcTime().Format(u"%H:%M:%S");
    EXPECT_EQ(view->m_clockText.Left(8), localHms);
    EXPECT_NE(view->m_clockText.Left(8), view->PcTime().FormatGmt(u"%H:%M:%S"));
    EXPECT_FALSE(view->IsSoundOn());

    Command(kCmdSoundTicks);
    Command(kCmdFormatSeconds);
    g_satelliteSortMode = 3;
    view->SyncClockDialog().m_syncMode = kSyncEveryMinute;
    view->ApplySyncSettings();
    CloseProgram();
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Sound", -1), 1);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Sound OOL", -1), 0);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Data", -1), 2);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Clock Display Mode Enum", -1), kDisplayPc);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Time Sync Mode", -1), kSyncEveryMinute);
    EXPECT_EQ(AppGetProfileInt(u"PexView", u"Satellite Sort Mode", -1), 3);
}

// "NoGpsInit" leaves the receiver uninitialised: the view starts with no initialisation under way, which
// would otherwise hold the received data until the set-up has run.
TEST_F(Pex32ViewTest, NoGpsInitStartsTheViewWithNoInitialisationUnderWay) {
    for (const int noGpsInit : {0, 1}) {
        AppWriteProfileInt(u"GPS Interface", u"NoGpsInit", noGpsInit);
        ASSERT_NE(OpenProgram(), nullptr);
        EXPECT_EQ(g_initializing.load(), noGpsInit ? 0 : 1) << "NoGpsInit " << noGpsInit;
        CloseProgram();
        Pump();
    }
}

TEST(ViewCommandRules, EnablingByModeModelAndFlags) {
    struct Case {
        UINT command;
        int mode, model;
        BOOL plus, notFound;
        bool enabled;
        BOOL portOpen = TRUE;
    };
    const Case cases[] = {
        {kCmdTimingParameters, kModeSearch, 0, FALSE, FALSE, false},
        {kCmdTimingParameters, kModeGenericNmea, 0, FALSE, FALSE, false},
        {kCmdTimingParameters, kModeMotorolaBinary, 3, FALSE, FALSE, true},
        {kCmdReceiverParameters, kModeMotorolaRxOnly, 3, FALSE, FALSE, false},
        {kCmdReceiverParameters, kModeUbloxUbx, 19, FALSE, FALSE, true},
        {kCmdManualCommands, kModeSearch, 0, FALSE, FALSE, false},
        {kCmdSelfTest, kModeMotorolaBinary, 11, FALSE, FALSE, true},
        {kCmdSelfTest, kModeMotorolaBinary, 12, FALSE, FALSE, false},
        {kCmdSelfTest, kModeMotorolaNmea, 3, FALSE, FALSE, false},
        {kCmdSelfSurvey, kModeMotorolaBinary, 9, FALSE, FALSE, true},
        {kCmdSelfSurvey, kModeMotorolaBinary, 6, FALSE, FALSE, false},
        {kCmdSelfSurvey, kModeUbloxNmea, 19, FALSE, FALSE, true},
        {kCmdManualSatelliteSelect, kModeMotorolaRxOnly, 10, FALSE, FALSE, true},
        {kCmdManualSatelliteSelect, kModeMotorolaBinary, 3, FALSE, FALSE, false},
        {kCmdFirmwareUpload, kModeMotorolaBinary, 22, TRUE, FALSE, true},
        {kCmdFirmwareUpload, kModeMotorolaBinary, 22, FALSE, FALSE, false},
        {kCmdFirmwareUpload, kModeSearch, 0, FALSE, TRUE, true},
        {kCmdRawData, kModeSearch, 0, FALSE, FALSE, true},
        // No port to send on: what sends is greyed, the settings and windows are not.
        {kCmdFirmwareUpload, kModeSearch, 0, FALSE, TRUE, false, FALSE},
        {kCmdFirmwareUpload, kModeMotorolaBinary, 22, TRUE, FALSE, false, FALSE},
        {kCmdSelfTest, kModeMotorolaBinary, 11, FALSE, FALSE, false, FALSE},
        {kCmdSelfSurvey, kModeMotorolaBinary, 9, FALSE, FALSE, false, FALSE},
        {kCmdSelfSurvey, kModeUbloxNmea, 19, FALSE, FALSE, false, FALSE},
        {kCmdManualSatelliteSelect, kModeMotorolaRxOnly, 10, FALSE, FALSE, false, FALSE},
        {kCmdRawData, kModeSearch, 0, FALSE, FALSE, true, FALSE},
        {kCmdTimingParameters, kModeMotorolaBinary, 3, FALSE, FALSE, true, FALSE},
        {kCmdManualCommands, kModeMotorolaBinary, 3, FALSE, FALSE, true, FALSE},
    };
    for (const Case& c : cases) {
        ViewCommandState state{c.mode, c.model, c.plus, c.notFound, c.portOpen};
        EXPECT_EQ(IsViewCommandEnabled(c.command, state), c.enabled)
            << c.command << " mode " << c.mode << " model " << c.model << " port open " << c.portOpen;
    }
}

TEST(SoundMenu, CommandsSetThePairAndCheckOneItem) {
    struct Case {
        UINT id;
        BOOL sound, outOfLock;
    } cases[] = {{kCmdSoundAll, TRUE, TRUE},
                 {kCmdSoundOutOfLock, FALSE, TRUE},
                 {kCmdSoundTicks, TRUE, FALSE},
                 {kCmdSoundNone, FALSE, FALSE}};
    for (const Case& c : cases) {
        BOOL sound = 7, outOfLock = 7;
        ASSERT_TRUE(SoundSettingsOfCommand(c.id, sound, outOfLock));
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(outOfLock, c.outOfLock);
        int checked = 0;
        for (const Case& item : cases) {
            if (IsSoundCommandChecked(item.id, sound, outOfLock)) {
                ++checked;
                EXPECT_EQ(item.id, c.id);
            }
        }
        EXPECT_EQ(checked, 1);
    }
    BOOL sound = 7, outOfLock = 7;
    EXPECT_FALSE(SoundSettingsOfCommand(33522, sound, outOfLock));
    EXPECT_EQ(sound, 7);
}

TEST(ViewCommandRules, ReceiverCommandBytes) {
    EXPECT_EQ(SelfTestCommand(4), CString(u"@@Ia"));
    EXPECT_EQ(SelfTestCommand(6), CString(u"@@Fa"));
    EXPECT_EQ(SelfSurveyCommand(kModeMotorolaBinary, 8), CString(u"@@At") + CString(static_cast<TCHAR>(2)));
    const CString ubx = SelfSurveyCommand(kModeUbloxUbx, 0);
    const std::vector<unsigned> expected = {
        0xB5, 0x62, 0x06, 0x3D, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x00, 0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0xD0, 0x07, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00};
    ASSERT_EQ(ubx.GetLength(), static_cast<int>(expected.size()));
    for (int i = 0; i < ubx.GetLength(); ++i) {
        EXPECT_EQ(static_cast<unsigned>(ubx[i]), expected[i]) << i;
    }
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(DisplayModeFromCommand(DisplayModeCommand(mode)), mode);
    }
    EXPECT_EQ(DisplayModeCommand(kDisplayMjd), static_cast<UINT>(kCmdDisplayMjd));
}

} // namespace

namespace {

TEST_F(Pex32ViewTest, ConfirmedPortDialogMovesTheLinkToTheChosenPort) {
    auto second = SecondWire("pex32view-second");
    ASSERT_NE(second, nullptr);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());

    view->GetPortDialog()->m_portName = u"COM2";
    view->ApplyConfirmedPortDialog();
    ASSERT_TRUE(PumpUntil([&] { return !view->PortOpening(); }));
    EXPECT_FALSE(m_wire->IsOpen());
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(view->PortControl().m_portDevicePath, GpsPortControl::DevicePathFor(u"COM2"));
    EXPECT_EQ(g_interfaceMode.load(), kModeGenericNmea);
}

// The dialog's line settings as the port takes them; its port name only while the view has none.
TEST_F(Pex32ViewTest, PortSettingsComeFromTheDialog) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    CPortDialog& dialog = *view->GetPortDialog();
    struct Case {
        int parityIndex, stopBitsIndex, dataBitsFlag;
        BOOL parityOn;
        BYTE parity, stopBits, dataBits;
    } cases[] = {
        {0, 0, 1, FALSE, NOPARITY, ONESTOPBIT, 8},  {1, 1, 0, TRUE, ODDPARITY, TWOSTOPBITS, 7},
        {2, 0, 1, TRUE, EVENPARITY, ONESTOPBIT, 8}, {3, 0, 1, TRUE, SPACEPARITY, ONESTOPBIT, 8},
        {4, 0, 1, TRUE, MARKPARITY, ONESTOPBIT, 8}, {5, 0, 1, FALSE, NOPARITY, ONESTOPBIT, 8},
    };
    for (const Case& c : cases) {
        dialog.m_parityIndex = c.parityIndex;
        dialog.m_stopBitsIndex = c.stopBitsIndex;
        dialog.m_dataBitsIndex = c.dataBitsFlag;
        dialog.m_handshakeIndex = c.parityIndex % 4;
        view->GetPortSettings();
        const GpsPortControl& port = view->PortControl();
        EXPECT_EQ((std::array<int, 5>{port.m_parityOn, port.m_parity, port.m_stopBits, port.m_dataBits,
                                      port.m_handshake}),
                  (std::array<int, 5>{c.parityOn, c.parity, c.stopBits, c.dataBits, c.parityIndex % 4}))
            << "parity index " << c.parityIndex;
    }
    const CString path = view->PortControl().m_portDevicePath;
    ASSERT_FALSE(path.IsEmpty());
    dialog.m_portName = u"COM2";
    view->GetPortSettings();
    EXPECT_EQ(view->PortControl().m_portDevicePath, path);
}

// A receiver that changes its rate is told so on its own port before the port follows: a port yet to open
// (here one that does not exist) has nobody to tell, and the raw data shows no command as sent to it.
TEST_F(Pex32ViewTest, ARateChangeIsSentOnlyToTheReceiverOnTheOpenPort) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    (void)m_wire->TakeReceived();
    CPortDialog& dialog = *view->GetPortDialog();
    dialog.m_modeText = u"Motorola Binary";
    dialog.m_rateIndex = 3; // 4800
    dialog.m_portName = u"COM7";
    view->ApplyConfirmedPortDialog();
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising() && !view->PortOpening(); }));
    const CString raw = view->GetRawDataDialog()->GetEditText();
    EXPECT_EQ(raw.Find(u"<- @@"), -1) << apptest::Narrow(raw);
    EXPECT_NE(raw.Find(u"COM7"), -1) << apptest::Narrow(raw);
    EXPECT_TRUE(m_wire->TakeReceived().empty()) << "the old port's receiver was told of another port's rate";
}

// The port dialog confirmed with only a box changed (auto-restart here) keeps the receiver as it is set up:
// no new set-up, the port left open, the big clock's time left. A change of rate sets it up again, and
// meanwhile the big clock shows the receiver's last time as stale, in grey, not as though it were current,
// until a newer time comes.
TEST_F(Pex32ViewTest, APortDialogThatChangesNoLinkSettingKeepsTheSetUpAndASetUpShowsTheTimeAsStale) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    const int opens = m_wire->OpenCount();
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    view->UpdateClockDisplay();
    const CString shown = ClockShown(view);
    ASSERT_FALSE(shown.IsEmpty());
    ASSERT_EQ(shown.Find(u"no time"), -1);
    const ClockColour current = view->CurrentClockColour();

    CPortDialog& dialog = *view->GetPortDialog();
    dialog.m_autoRestart = !dialog.m_autoRestart;
    view->ApplyConfirmedPortDialog();
    Pump();
    EXPECT_FALSE(view->IsInitialising());
    EXPECT_EQ(m_wire->OpenCount(), opens);
    EXPECT_EQ(ClockShown(view), shown);
    EXPECT_EQ(view->CurrentClockColour(), current);

    dialog.m_rateIndex = 3; // 4800
    view->ApplyConfirmedPortDialog();
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising() && !view->PortOpening(); }));
    EXPECT_EQ(view->PortControl().m_baudRate, 4800u);
    EXPECT_EQ(ClockShown(view), CString(u"no time since 12:00:05 UTC"));
    EXPECT_EQ(view->CurrentClockColour(), (ClockColour{false, RGB(128, 128, 128)}));
    view->UpdateClockDisplay(); // an edge alone brings no newer time
    EXPECT_EQ(ClockShown(view), CString(u"no time since 12:00:05 UTC"));

    view->TakeComingTickTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 9));
    view->UpdateClockDisplay();
    EXPECT_EQ(ClockShown(view).Find(u"no time"), -1);
    EXPECT_NE(view->CurrentClockColour(), (ClockColour{false, RGB(128, 128, 128)}));
}

// A receiver silent for a few seconds, then talking again, its pulse coming before its first time message:
// the time decoded before the silence was for a tick that never came, and is no second of the ticks after
// it. The clock stays grey until a time sent since comes, and every second it shows after the silence is
// the one the receiver sent for it.
TEST_F(Pex32ViewTest, AfterASilenceTheClockShowsOnlySecondsTheReceiverSentSince) {
    SetRolloverSpanStart(apptest::Utc(2024, 1, 1, 0, 0, 0).GetTime());
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    // The receiver's time message for 12:mm:ss, sent after that second's pulse.
    const auto message = [&](int second) {
        CString zda;
        zda.Format(u"$GPZDA,12%02d%02d.00,10,03,2024,00,00", second / 60, second % 60);
        ASSERT_TRUE(AddNmeaChecksum(zda));
        ASSERT_TRUE(view->DecodeNmeaSentence(zda));
    };
    // A pulse's tick, and the big clock's text after it.
    const auto tick = [&] {
        EXPECT_TRUE(g_ppsTicks.Post(PpsTick{}));
        view->SendMessageW(kMsgPpsTick, 1);
        return apptest::Narrow(view->m_clockText);
    };
    const auto clockOf = [](int second) {
        char text[32];
        std::snprintf(text, sizeof text, "12:%02d:%02d.", second / 60 % 60, second % 60);
        return std::string(text);
    };

    int second = 0;
    for (const int silence : {2, 15}) {
        message(second);
        ASSERT_EQ(tick().substr(0, 9), clockOf(second + 1));
        message(++second);
        // Silent from here: the tick of second + 1 never comes, and the clock greys.
        view->ShowClockStale();
        const std::string stale = "no time since " + clockOf(second).substr(0, 8) + " UTC";
        ASSERT_EQ(apptest::Narrow(view->m_clockText), stale);

        second += 1 + silence; // the true second of the first pulse after the silence
        std::vector<std::string> shown{tick()};
        for (int next = 0; next < 3; ++next) {
            message(second++);
            shown.push_back(tick().substr(0, 9));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{stale, clockOf(second - 2), clockOf(second - 1),
                                                   clockOf(second)}))
            << "after " << silence << " s";
    }
    g_ppsTicks.EndHold();
}

// A receiver that no set-up found but that talks after all is set up then (without auto-restart nothing
// else would): the set-up follows from the message loop once its time is heard, its clock stale meanwhile.
TEST_F(Pex32ViewTest, AReceiverHeardFromAfterItsSetUpFailedIsSetUp) {
    SetRolloverSpanStart(apptest::Utc(2024, 1, 1, 0, 0, 0).GetTime());
    const std::shared_ptr<void> unpin(nullptr, [](void*) { SetRolloverSpanStart(0); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    view->InitialisationEnded(FALSE); // as a set-up that found nothing ends
    CString zda = u"$GPZDA,123456.00,10,03,2024,00,00";
    ASSERT_TRUE(AddNmeaChecksum(zda));
    ASSERT_TRUE(view->DecodeNmeaSentence(zda));
    ASSERT_TRUE(PumpUntil([&] { return ClockShown(view).Find(u"no time since") == 0; }))
        << "no set-up followed: " << apptest::Narrow(ClockShown(view));
    EXPECT_FALSE(view->IsInitialising());
}

// A set-up that throws ends as a failed set-up: the receiver commands come back, the person is told once,
// and the next set-up runs.
TEST_F(Pex32ViewTest, ASetUpThatThrowsEndsAsAFailedSetUp) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising(); }));
    m_boxes.clear();
    view->RunSetup([] { throw std::runtime_error("the port went away"); });
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising() && !m_boxes.empty(); }));
    EXPECT_EQ(m_boxes,
              (std::vector<std::u16string>{u"The receiver's set-up failed (the port went away).\nSet it "
                                           u"up again with Edit > Set GPS Receiver Interface."}));
    bool ranNext = false;
    view->RunSetup([&] { ranNext = true; });
    EXPECT_TRUE(PumpUntil([&] { return ranNext && !view->IsInitialising(); }));
}

TEST_F(Pex32ViewTest, RestartTimersActOnlyWithAutoRestart) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    // The watchdog's set-up starts the displays afresh with the receiver parameters as stored, and looks
    // for a receiver not found before: without auto-restart the fix shown stays, and so does the rest.
    AppWriteProfileInt(u"GPS Rx Settings", u"Elevation Mask", 15);
    for (const BOOL autoRestart : {FALSE, TRUE}) {
        ASSERT_TRUE(view->DecodeNmeaSentence(u"$GPGSA,A,3,05,13,,,,,,,,,,,1.8,1.0,1.5"));
        ASSERT_EQ(grid->GetValueRowCol(19, 1), CString(u"3-D Fix (A)"));
        g_receiverNotFound = TRUE;
        view->GetPortDialog()->m_autoRestart = autoRestart;
        view->SendMessageW(WM_TIMER, kTimerWatchdog);
        ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising(); }));
        EXPECT_EQ(grid->GetValueRowCol(19, 1).IsEmpty(), autoRestart != FALSE)
            << "auto-restart " << autoRestart;
        EXPECT_EQ(g_receiverNotFound, !autoRestart) << "auto-restart " << autoRestart;
        EXPECT_EQ(view->GetReceiverParameters().elevationMask, autoRestart ? 15 : 5)
            << "auto-restart " << autoRestart;
    }
    g_receiverNotFound = FALSE;

    g_interfaceMode = kModeMotorolaBinary;

    view->GetPortDialog()->m_autoRestart = FALSE;
    view->SendMessageW(WM_TIMER, kTimerAntenna);
    EXPECT_FALSE(m_wire->WaitReceived(1, 200));

    view->GetPortDialog()->m_autoRestart = TRUE;
    view->SendMessageW(WM_TIMER, kTimerAntenna);
    CString expected = u"@@Cf";
    AddOncoreChecksum(expected);
    ASSERT_TRUE(m_wire->WaitReceived(expected.GetLength() + 2, 3000));
    EXPECT_EQ(m_wire->TakeReceived(), GpsCommandWireBytes(expected));
    g_interfaceMode = kModeGenericNmea;
}

} // namespace

namespace {

// A new reference position goes to the clock's location, then to the receiver as its mode needs: Motorola
// Binary is sent the position alone, Rx Only nothing, and the other modes are set up again whole.
TEST_F(Pex32ViewTest, ANewReferenceReachesTheClockAndTheReceiverAsItsModeNeeds) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    (void)m_wire->TakeReceived();
    view->UpdatePositionText(47.3769, 8.5417, 456.0, 408.0);
    CString gridSquare;
    if (CWnd* shown = view->GetDlgItem(1037)) {
        shown->GetWindowText(gridSquare);
    }
    EXPECT_EQ(gridSquare, CString(u"JN47gj.50"));

    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 8;
    g_receiverIdentity.activeChannels = 8;
    Command(kCmdReferenceFromCurrent);
    EXPECT_DOUBLE_EQ(view->GetGpsTime().GetLatitude(), 47.3769);
    EXPECT_DOUBLE_EQ(view->GetGpsTime().GetLongitude(), 8.5417);
    std::string sent;
    ASSERT_TRUE(PumpUntil([&] {
        sent += m_wire->TakeReceived();
        return sent.find("@@Au") != std::string::npos; // the position set-up's last command
    }));
    EXPECT_EQ(sent.rfind("@@Ad", 0), 0u) << sent;

    // Only the displays emptied tell a set-up that ran.
    for (const int mode : {kModeMotorolaRxOnly, kModeGenericNmea}) {
        SCOPED_TRACE(mode);
        g_interfaceMode = mode;
        ASSERT_TRUE(view->DecodeNmeaSentence(u"$GPGSA,A,3,05,13,,,,,,,,,,,1.8,1.0,1.5"));
        ASSERT_EQ(grid->GetValueRowCol(19, 1), CString(u"3-D Fix (A)"));
        Command(kCmdReferenceFromAverage);
        ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising(); }));
        EXPECT_EQ(grid->GetValueRowCol(19, 1).IsEmpty(), mode == kModeGenericNmea);
    }
    EXPECT_TRUE(m_wire->TakeReceived().empty());
}

} // namespace

namespace {

// Confirmed timing or receiver settings are sent to a Motorola Binary receiver, each by its own commands; in
// Rx Only mode the timing settings are kept for the program alone, with no set-up.
TEST_F(Pex32ViewTest, ConfirmedTimingAndReceiverSettingsReachTheReceiverAsItsModeNeeds) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    (void)m_wire->TakeReceived();
    const auto confirm = [this](UINT command) {
        testsupport::ModalScript script{[](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDOK, 0); }};
        Command(command);
        EXPECT_TRUE(script.Done());
    };

    g_interfaceMode = kModeMotorolaRxOnly;
    ASSERT_TRUE(view->DecodeNmeaSentence(u"$GPGSA,A,3,05,13,,,,,,,,,,,1.8,1.0,1.5"));
    confirm(kCmdTimingParameters);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising(); }));
    EXPECT_EQ(grid->GetValueRowCol(19, 1), CString(u"3-D Fix (A)")) << "no set-up ran";
    EXPECT_FALSE(m_wire->WaitReceived(1, 200));

    // A UT: its timing commands are sent without waiting for answers, which the wire does not give.
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 8;
    g_receiverIdentity.activeChannels = 8;
    g_receiverIdentity.hasTraim = FALSE;
    std::string sent;
    const auto sentHas = [&](const char* command) {
        return PumpUntil([&] {
            sent += m_wire->TakeReceived();
            return sent.find(command) != std::string::npos;
        });
    };
    confirm(kCmdTimingParameters);
    ASSERT_TRUE(sentHas("@@Az")); // the cable delay ends the timing set-up
    EXPECT_EQ(sent.rfind("@@Ay", 0), 0u) << sent;
    EXPECT_EQ(sent.find("@@Ag"), std::string::npos) << "no receiver set-up";
    confirm(kCmdReceiverParameters);
    EXPECT_TRUE(sentHas("@@Ag")); // the elevation mask
    g_interfaceMode = kModeGenericNmea;
}

} // namespace

namespace {

TEST_F(Pex32ViewTest, ReleasingTheGatesAfterInitialisationHandlesWhatArrivedMeanwhile) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    // Initialisation held the receive gate while a message came in: nothing was posted for it.
    ASSERT_EQ(WaitThreadGate(g_receiveGate, 0), 0u);
    g_receiveList.AddTail(u"$GPZDA,123456.00,10,03,2024,00,00*00");
    view->ReleaseReceiveGate();
    MSG msg{};
    EXPECT_TRUE(::PeekMessageW(&msg, view->m_hWnd, kMsgGpsDataQueued, kMsgGpsDataQueued, PM_NOREMOVE));
    g_receiveList.RemoveAll();
    Pump();
}

} // namespace

namespace {

TEST_F(Pex32ViewTest, DialogCommandsOpenTheirDialogsAndCancelChangesNothing) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view); // the firmware goes by the port: it must be open
    ASSERT_TRUE(m_wire->IsOpen());
    (void)m_wire->TakeReceived();
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverNotFound = TRUE;
    const struct {
        UINT command;
        const char16_t* caption;
    } cases[] = {
        {kCmdSetGpsInterface, u"GPS Receiver Serial Port Settings"},
        {kCmdTimingParameters, u"Timing Setup"},
        {kCmdReceiverParameters, u"GPS Receiver Mode Selections"},
        {kCmdSetPcClock, u"Set PC Clock"},
        {kCmdReferenceManual, u"Set Reference Location"},
        {kCmdAveragingParameters, u"Averaging Parameters"},
        {kCmdFirmwareUpload, u"Send new firmware to the GPS Rx"},
        {kCmdNewGpsLog, u"New GPS Log Type"},
        {kCmdOpenGpsLog, u"Open GPS Log Type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(apptest::Narrow(CString(c.caption)));
        std::u16string caption;
        int uploadActive = -1;
        testsupport::ModalScript script{[&caption, &uploadActive](HWND dialog) {
            char16_t text[128] = {};
            ::GetWindowTextW(dialog, text, 128);
            caption = text;
            uploadActive = g_firmwareUploadActive.load();
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }};
        Command(c.command);
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(script.Done());
        // The receiver's plain lines go to the upload while its dialog is open.
        EXPECT_EQ(uploadActive, c.command == kCmdFirmwareUpload ? 1 : 0);
    }
    EXPECT_EQ(g_firmwareUploadActive.load(), 0);
    EXPECT_TRUE(m_wire->TakeReceived().empty());
    g_receiverNotFound = FALSE;
}

} // namespace

namespace {

// The manual satellite selection confirmed empties the receiver's displays (what it showed was chosen by the
// old selection); cancelled, it leaves them.
TEST_F(Pex32ViewTest, AConfirmedSatelliteSelectionEmptiesTheReceiversDisplays) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view); // the selection is sent on the receiver's port
    using testsupport::ModalScript;
    for (const int button : {IDCANCEL, IDOK}) {
        view->m_gridSquareText = u"JN47gj.50";
        view->UpdateControls();
        ModalScript script{ModalScript::Click(button)};
        view->OnManualSatelliteSelect();
        ASSERT_EQ(script.Captions().size(), 1u);
        CString shown;
        view->GetDlgItemTextW(IDC_GRID_SQUARE, shown);
        EXPECT_EQ(shown, button == IDOK ? CString() : CString(u"JN47gj.50")) << button;
    }
}

// The log's file dialog shows what the log asks for: a save or an open dialog under the kind's title, its
// file types, the proposed name, in the stored folder. OK gives the chosen path, the default extension added;
// Cancel gives none.
TEST_F(Pex32ViewTest, TheLogFileDialogShowsTheLogsRequestAndGivesTheChosenPath) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    const std::filesystem::path folder = testsupport::ScratchDir() / "log-folder";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "old.csv") << "x";
    const std::u16string dir = Utf8ToUtf16(folder.string());
    using testsupport::ModalScript;
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        LogFileDialogRequest request;
        request.save = save;
        request.defaultExtension = u"csv";
        request.filter = u"Text Log Files (*.csv)|*.csv|All Files (*.*)|*.*||";
        request.title = save ? u"New PVT Data Log File" : u"Open PVT Data Log File";
        request.flags = save ? 0x80806 : 0x82804;
        request.initialDirectory = dir.c_str();
        std::vector<std::u16string> types, listed;
        std::u16string proposed, okText;
        // The items of a combo or list box, by its count and text messages.
        const auto items = [](HWND box, UINT countMessage, UINT textMessage) {
            std::vector<std::u16string> texts;
            for (LRESULT i = 0; i < ::SendMessageW(box, countMessage, 0, 0); ++i) {
                WCHAR text[64] = {};
                ::SendMessageW(box, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                texts.push_back(text);
            }
            return texts;
        };
        ModalScript script{ModalScript::Look([&](HWND d) {
                               types = items(::GetDlgItem(d, cmb1), CB_GETCOUNT, CB_GETLBTEXT);
                               listed = items(::GetDlgItem(d, lst1), LB_GETCOUNT, LB_GETTEXT);
                               WCHAR text[64] = {};
                               ::GetDlgItemTextW(d, edt1, text, 64);
                               proposed = text;
                               ::GetDlgItemTextW(d, IDOK, text, 64);
                               okText = text;
                           }),
                           ModalScript::Click(IDOK)};
        // The proposed file is new to a save and there for an open: neither asks before giving it.
        if (save) {
            std::filesystem::remove(folder / "DolivaLog.csv");
        } else {
            std::ofstream(folder / "DolivaLog.csv") << "x";
        }
        CString path;
        ASSERT_TRUE(view->ShowLogFileDialog(request, path));
        EXPECT_EQ(std::u16string(path), dir + u"/DolivaLog.csv");
        EXPECT_EQ(okText, save ? u"&Save" : u"&Open");
        EXPECT_EQ(types, (std::vector<std::u16string>{u"Text Log Files (*.csv)", u"All Files (*.*)"}));
        EXPECT_NE(std::find(listed.begin(), listed.end(), u"old.csv"), listed.end()) << "the stored folder";
        EXPECT_EQ(proposed, u"DolivaLog");
        ASSERT_FALSE(script.Captions().empty());
        EXPECT_EQ(script.Captions().front(), std::u16string(request.title));
        script.Then(ModalScript::Click(IDCANCEL));
        path = u"unchanged";
        EXPECT_FALSE(view->ShowLogFileDialog(request, path));
        EXPECT_EQ(std::u16string(path), u"unchanged");
    }
}

// A dialog opened a second time (its place stored by the first) starts with the keyboard on the checked
// button of its radio group, as the first opening does: one Space would change the setting otherwise.
TEST_F(Pex32ViewTest, ADialogOpenedAgainStartsOnItsCheckedChoice) {
    AppWriteProfileInt(u"Time Sync", u"Time Sync Mode", CSyncClockDialog::kEverySecond);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    view->LogType().m_logKind = CLogType::kPvtData;
    const struct {
        UINT command;
        int checked;
    } cases[] = {
        {kCmdSetPcClock, static_cast<int>(CSyncClockDialog::kFirstModeId) + CSyncClockDialog::kEverySecond},
        {kCmdOpenGpsLog, static_cast<int>(CLogType::kFirstKindId) + CLogType::kPvtData},
    };
    for (const auto& c : cases) {
        for (const int opening : {1, 2}) {
            int focused = 0;
            bool checked = false;
            testsupport::ModalScript script{[&](HWND dialog) {
                focused = ::GetDlgCtrlID(::GetFocus());
                checked = ::IsDlgButtonChecked(dialog, c.checked) == BST_CHECKED;
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }};
            Command(c.command);
            EXPECT_TRUE(checked) << c.command << " opening " << opening;
            EXPECT_EQ(focused, c.checked) << c.command << " opening " << opening;
        }
    }
}

// The mode chosen in Set PC Clock and confirmed with OK is the one the clock setting goes by from then on.
TEST_F(Pex32ViewTest, SetPcClockConfirmedSetsTheClockByTheChosenMode) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    ASSERT_EQ(view->GetTimeSyncMode(), kSyncOff);
    testsupport::ModalScript script{[](HWND dialog) {
        const int first = CSyncClockDialog::kFirstModeId;
        ::CheckRadioButton(dialog, first, first + CSyncClockDialog::kEveryDay,
                           first + CSyncClockDialog::kEveryMinute);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }};
    Command(kCmdSetPcClock);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(view->GetTimeSyncMode(), kSyncEveryMinute);
}

// Each line the raw-data window gets goes to the raw log as well, without its line ends; closing the program
// closes the log with its trailer.
TEST_F(Pex32ViewTest, RawLinesGoToTheRawLogAndClosingTheProgramWritesItsTrailer) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    std::filesystem::create_directories(testsupport::ScratchDir());
    const std::string path = (testsupport::ScratchDir() / "view-raw.txt").string();
    view->Logger().SetPath(GpsDataLogger::kRawFile, CString(Utf8ToUtf16(path).c_str()));
    ASSERT_TRUE(view->Logger().OpenNewLog(CLogType::kRawData));
    view->Logger().SetLogSecondForTest(TRUE);
    view->AddRawDataLine(u"-> $GPZDA,120000.00,10,03,2024,00,00\r\n\r\n");
    CloseProgram();
    const std::string log = testsupport::ReadWholeFile(path);
    EXPECT_NE(log.find("\r\n-> $GPZDA,120000.00,10,03,2024,00,00\r\n; Closed Doliva "), std::string::npos) << log;
}

TEST_F(Pex32ViewTest, ALogFailureIsShownAfterTheTickThatFoundIt) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    m_boxes.clear();
    view->ShowLogFailure(u"Cannot write the log");
    EXPECT_TRUE(m_boxes.empty());
    Pump();
    EXPECT_EQ(m_boxes, (std::vector<std::u16string>{u"Cannot write the log"}));
}

} // namespace

namespace {

TEST_F(Pex32ViewTest, ManualReferenceShowsAndKeepsTheStartupChoiceAndSavesTheNamedLocation) {
    AppWriteProfileInt(u"RefLocation", u"Ref_Loc_On_Start", 0);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    g_interfaceMode = kModeMotorolaRxOnly; // no set-up follows
    UINT shownChecked = BST_INDETERMINATE;
    testsupport::ModalScript script{[&shownChecked](HWND dialog) {
        shownChecked = ::IsDlgButtonChecked(dialog, CReferencePositionDialog::kLoadOnStartupId);
        ::SendDlgItemMessageW(dialog, CReferencePositionDialog::kLoadOnStartupId, BM_CLICK, 0, 0);
        ::SetDlgItemTextW(dialog, CReferencePositionDialog::kLocationComboId, u"Trip");
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }};
    Command(kCmdReferenceManual);
    EXPECT_EQ(shownChecked, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(view->GetGpsNav()->GetRefLocOnStart(), 1);
    EXPECT_EQ(AppGetProfileInt(u"RefLocation", u"Ref_Loc_On_Start", -1), 1);
    EXPECT_EQ(CReferencePositionDialog::StoredLocationNames(), std::vector<CString>{CString(u"Trip")});
}

} // namespace

namespace {

TEST_F(Pex32ViewTest, RawLinesOfARunningUploadLetWaitingMessagesThroughWithTheWindowClosed) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Pump();
    m_boxes.clear();
    view->SetFirmwareUploadRunning(TRUE);
    view->ShowLogFailure(u"while uploading"); // posted to the view
    view->AddRawDataLine(u"    Record Count              = 1\n");
    EXPECT_EQ(m_boxes, (std::vector<std::u16string>{u"while uploading"}));

    // Without an upload (and without the window) the line lets nothing through.
    view->SetFirmwareUploadRunning(FALSE);
    view->ShowLogFailure(u"afterwards");
    view->AddRawDataLine(u"line");
    EXPECT_EQ(m_boxes.size(), 1u);
    Pump();
    EXPECT_EQ(m_boxes.size(), 2u);
}

} // namespace

namespace {

// The program's own document: the sky-plot dialog lives in it and in its file.
class Pex32ViewSkyPlotTest : public Pex32ViewTest {
protected:
    void SetUp() override {
        m_documentClass = RUNTIME_CLASS(CPex32Doc);
        Pex32ViewTest::SetUp();
    }
    static CSatelliteViewChartDialog* SkyPlot(CPex32View* view) {
        return dynamic_cast<CPex32Doc*>(view->GetDocument())->m_chartDialog;
    }
    static SRGraphData* Item(CSatelliteViewChartDialog* dialog, int group, int index) {
        return dialog->GetChart().GetChart().GetGroup(group, TRUE)->GetItem(index, TRUE);
    }
};

TEST_F(Pex32ViewSkyPlotTest, ChannelRowsReachTheSkyPlotAndItsTracesOutliveTheProgram) {
    std::filesystem::remove(Utf16ToUtf8(CPex32Doc::DocumentFilePath().str()));
    {
        CPex32View* view = OpenProgram();
        ASSERT_NE(view, nullptr);
        CSatelliteViewChartDialog* dialog = SkyPlot(view);
        ASSERT_NE(dialog, nullptr);
        // Its window is made when it is first shown; the traces learn before that.
        EXPECT_FALSE(dialog->m_hWnd);

        SatelliteChannelTable table{};
        table.fill(SatelliteChannelTables::m_emptySatRow);
        table[0] = SatelliteChannelRow{12, 40, 90, 45, 1, kSatFlagUsed << 8, 1};
        table[1] = SatelliteChannelRow{15, 20, 200, 30, 0, 0, -1};
        table[2] = SatelliteChannelRow{18, 0, 10, 30, 0, kSatFlagUsed << 8, 0};
        view->SetSatelliteTableForTest(table);
        view->UpdateSatsGrid();
        EXPECT_EQ(Item(dialog, 4, 12)->GetStyle().m_strShapeName, CString(u"STAR"));
        EXPECT_EQ(Item(dialog, 4, 15)->GetStyle().m_strShapeName, CString(u"CROSS"));
        EXPECT_EQ(Item(dialog, 4, 18)->GetStyle().GetShapeKind(), 0);
        EXPECT_NEAR(Item(dialog, 1, 45)->GetValue(), 50.0 / 90.0, 1e-12);
        EXPECT_TRUE(Item(dialog, 1, 100)->IsNull());

        Command(kCmdSkyPlot);
        EXPECT_TRUE(dialog->IsWindowVisible());
        // Closed as the user closes it: the document is written before the view goes.
        ::SendMessageW(m_app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
        Pump();
        ASSERT_EQ(m_app.m_pMainWnd, nullptr);
    }
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    CSatelliteViewChartDialog* dialog = SkyPlot(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NEAR(Item(dialog, 1, 45)->GetValue(), 50.0 / 90.0, 1e-12);
    EXPECT_EQ(Item(dialog, 4, 12)->GetStyle().GetShapeKind(), 0);
}

// A lost receiver leaves none of its satellites or its position behind: the grid, the sky plot (open or
// opened later) and the grid square are emptied, while the horizon traces learned from it stay.
TEST_F(Pex32ViewSkyPlotTest, ALostPortTakesTheSatellitesOffTheSkyPlotAndThePositionsGridSquare) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    CSatelliteViewChartDialog* dialog = SkyPlot(view);
    ASSERT_NE(dialog, nullptr);
    Command(kCmdSkyPlot);
    ASSERT_TRUE(dialog->IsWindowVisible());

    SatelliteChannelTable table{};
    table.fill(SatelliteChannelTables::m_emptySatRow);
    table[0] = SatelliteChannelRow{12, 40, 90, 45, 1, kSatFlagUsed << 8, 1};
    table[1] = SatelliteChannelRow{15, 20, 200, 30, 0, 0, -1};
    view->SetSatelliteTableForTest(table);
    view->UpdateSatsGrid();
    view->UpdatePositionText(47.3769, 8.5417, 456.0, 408.0);
    ASSERT_EQ(view->m_gridSquareText, CString(u"JN47gj.50"));
    ASSERT_EQ(Item(dialog, 4, 12)->GetStyle().m_strShapeName, CString(u"STAR"));
    ASSERT_FALSE(Item(dialog, 1, 45)->IsNull());
    // The setting satellite's cross is the plot's only red.
    const auto redPixels = [&] {
        Pump();
        const HWND chart = dialog->GetChart().GetSafeHwnd();
        CRect client;
        ::GetClientRect(chart, &client);
        int red = 0;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                red += DisplayGetPixel(chart, x, y) == RGB(255, 0, 0) ? 1 : 0;
            }
        }
        return red;
    };
    ASSERT_GT(redPixels(), 0);

    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    EXPECT_EQ(redPixels(), 0) << "the open plot is drawn again without them";
    for (int prn : {12, 15}) {
        EXPECT_EQ(Item(dialog, 4, prn)->GetStyle().GetShapeKind(), 0) << prn;
    }
    EXPECT_EQ(view->GetSatsGrid()->GetValueRowCol(CSatsDataGrid::kFirstChannelRow, 1), CString());
    EXPECT_TRUE(view->m_gridSquareText.IsEmpty());
    EXPECT_NEAR(Item(dialog, 1, 45)->GetValue(), 50.0 / 90.0, 1e-12) << "the traces are kept";

    // Opened again while the port is away, the plot shows nothing the receiver said before.
    ::SendMessageW(dialog->m_hWnd, WM_CLOSE, 0, 0);
    Command(kCmdSkyPlot);
    EXPECT_TRUE(dialog->IsWindowVisible());
    for (int prn : {12, 15}) {
        EXPECT_EQ(Item(dialog, 4, prn)->GetStyle().GetShapeKind(), 0) << prn;
    }
}

// A u-blox receiver in its NMEA mode reports its satellites in GSV sentences: those it uses are used on the
// grid's bars and tracked on the sky plot, as with any NMEA receiver.
TEST_F(Pex32ViewSkyPlotTest, SatellitesOfAUbloxInNmeaModeAreUsedAndTracked) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    g_interfaceMode = kModeUbloxNmea;
    ASSERT_TRUE(view->DecodeNmeaSentence(u"$GPGSV,1,1,01,05,72,301,49"));
    EXPECT_EQ(view->GetSatsGrid()
                  ->LookupStyleRowCol(CSatsDataGrid::kFirstChannelRow, 6)
                  .GetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION)
                  .GetValue(),
              CString(u"GPS"));
    EXPECT_EQ(Item(SkyPlot(view), 4, 5)->GetStyle().m_strShapeName, CString(u"STAR"));
}

TEST(SkyPlotTracking, TrackedBitByInterfaceMode) {
    SatelliteChannelRow row{5, 30, 100, 40, 1, 0, 0};
    const struct {
        int flags;
        int mode;
        BOOL tracked;
    } cases[] = {
        {kSatFlagUsed, kModeMotorolaBinary, TRUE}, {kSatFlagUbxUsed, kModeMotorolaBinary, FALSE},
        {kSatFlagUbxUsed, kModeUbloxUbx, TRUE},    {kSatFlagUsed, kModeUbloxNmea, TRUE},
        {kSatFlagUbxUsed, kModeUbloxNmea, FALSE},  {kSatFlagUsed, kModeGenericNmea, TRUE},
    };
    for (const auto& c : cases) {
        row.SetModeAndFlags(8, c.flags);
        EXPECT_EQ(CPex32View::IsTrackedOnSkyPlot(row, c.mode), c.tracked) << c.flags << " in mode " << c.mode;
    }
}

// A port that goes away: told once in the raw-data window, no time left to set the clock from, the big
// clock says so; tried again quietly until it opens, then the receiver is set up as at start. With
// auto-restart the watchdog does the same.
TEST_F(Pex32ViewTest, ALostPortIsToldOnceAndOpenedAgainWhenItIsBack) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    // A tick: the next time messages would pair with it.
    ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
    view->SendMessageW(kMsgPpsTick, 1);
    ASSERT_TRUE(view->Pairing().tickSinceTimeMessage && view->Pairing().tickSinceZda);

    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    view->SendMessageW(kMsgGpsLinkLost, ERROR_ACCESS_DENIED); // a second report changes nothing
    // None of the lost receiver's messages pairs with an edge of the next one.
    const SecondPairing& pairing = view->Pairing();
    EXPECT_FALSE(pairing.tickSinceTimeMessage || pairing.tickSinceZda || pairing.tickSinceRmc ||
                 pairing.zdaSinceTick || pairing.decoderTicks);
    const CString raw = view->GetRawDataDialog()->GetEditText();
    const CString lost =
        CString(u"ERROR: GPS port COM1 (fake://pex32view) lost - the device went away or its connection closed");
    EXPECT_NE(raw.Find(lost), -1) << apptest::Narrow(raw);
    EXPECT_EQ(raw.Find(lost, raw.Find(lost) + 1), -1) << "told once";
    EXPECT_FALSE(IsReceiverTime(view->Decoded().rxTime));
    EXPECT_EQ(view->m_clockText, CString(u"no receiver"));
    EXPECT_FALSE(m_wire->IsOpen());
    EXPECT_TRUE(m_boxes.empty());

    m_wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
    RetryTick(view, kTimerLinkRetry);
    EXPECT_TRUE(view->IsLinkLost());
    EXPECT_TRUE(m_boxes.empty()) << "a retry that fails says nothing";
    RetryTick(view, kTimerLinkRetry);
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_TRUE(m_wire->IsOpen());
    EXPECT_EQ(m_wire->OpenCount(), 2);
    EXPECT_EQ(g_initializing.load(), 0) << "set up again";

    view->GetPortDialog()->m_autoRestart = TRUE;
    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    RetryTick(view, kTimerWatchdog);
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_EQ(m_wire->OpenCount(), 3);
    EXPECT_TRUE(m_boxes.empty());
}

// A set-up that ends after its port was lost (a server that stopped answering while the receiver was asked
// for its identity) says nothing of the 1PPS line or the receiver: the loss was told, and the set-up after
// the port opens again judges them afresh.
TEST_F(Pex32ViewTest, ASetUpEndingOnALostPortSaysNothingOfItsOwn) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    const CString told = u"1PPS";
    const auto count = [&] {
        const CString raw = view->GetRawDataDialog()->GetEditText();
        int n = 0;
        for (int at = raw.Find(told); at >= 0; at = raw.Find(told, at + 1)) {
            ++n;
        }
        return n;
    };
    const int before = count();
    const int line = g_ppsInterface.exchange(kPpsDcd);
    m_wire->HangUp();
    view->InitialisationEnded(TRUE); // the loss not handled yet: the port answers as gone
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    view->InitialisationEnded(TRUE); // the port closed: no port, so no modem lines
    g_ppsInterface = line;
    EXPECT_EQ(count(), before) << apptest::Narrow(view->GetRawDataDialog()->GetEditText());
}

// A receiver set up again (its port settings confirmed) sends the seconds that queued while its set-up ran
// once the set-up lets them through, while the edges it passed over are not counted: that is no 1PPS line
// gone silent. The same seconds after a set-up that did not begin again are told.
TEST_F(Pex32ViewTest, ASetUpBegunAgainTakesItsQueuedSecondsForNoSilentPpsLine) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    const int line = g_ppsInterface.exchange(kPpsDcd);
    ULONGLONG now = 1000;
    view->OutageWatch().SetClock([&now] { return now; });
    const auto told = [&] { return view->GetRawDataDialog()->GetEditText().Find(u"no 1PPS edge") >= 0; };
    for (const bool setUpAgain : {true, false}) {
        view->InitialisationEnded(TRUE);
        view->OutageWatch().ReceiverSecond(true); // a second that an edge started
        if (setUpAgain) {
            view->ResetReceiverDerivedState();
        }
        // Six seconds one a second: a gap in the seconds themselves would be the receiver's silence.
        for (int second = 0; second < 6; ++second) {
            now += 1000;
            view->OutageWatch().ReceiverSecond(false);
        }
        EXPECT_EQ(told(), !setUpAgain) << setUpAgain;
    }
    view->OutageWatch().SetClock([] { return ::GetTickCount64(); });
    g_ppsInterface = line;
}

// A retry's open that takes its time (a network port's server that accepts and does not answer holds one
// for seconds) runs off the GUI thread: the window goes on answering meanwhile, and the port is taken once
// the open ends.
TEST_F(Pex32ViewTest, ARetrysSlowOpenLeavesTheWindowAnswering) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));

    m_wire->HoldOpens();
    view->SendMessageW(WM_TIMER, kTimerLinkRetry); // returns while the open waits
    ASSERT_TRUE(PumpUntil([&] { return m_wire->OpenWaiting(); }));
    EXPECT_TRUE(view->LinkReopenPending());
    view->SendMessageW(WM_TIMER, kTimerLinkRetry); // a tick meanwhile starts no second open
    Pump();
    EXPECT_TRUE(view->IsLinkLost());
    EXPECT_FALSE(m_wire->IsOpen());

    m_wire->ReleaseOpens();
    ASSERT_TRUE(PumpUntil([&] { return !view->LinkReopenPending(); }));
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_TRUE(m_wire->IsOpen());
    EXPECT_EQ(m_wire->OpenCount(), 2);
    EXPECT_EQ(g_initializing.load(), 0) << "set up again";
}

// Lets the held opens of a wire go when the test is done with them, or after a while: an open that runs on
// the GUI thread would wait for it for ever.
class OpenRelease {
public:
    explicit OpenRelease(std::shared_ptr<doliva::serial::FakeSerialWire> wire)
        : m_thread([this, wire] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_now; });
              wire->ReleaseOpens();
          }) {}
    ~OpenRelease() {
        Now();
        m_thread.join();
    }
    void Now() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_now = true;
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_now = false;
    std::thread m_thread;
};

// The open at start and the open on a port chosen in the interface dialog can take seconds (a network port's
// server that accepts and does not answer): the window goes on answering meanwhile, refusing only the
// commands that need an idle receiver, and the receiver is set up once the port has opened.
TEST_F(Pex32ViewTest, ASlowOpenAtStartOrOnAChosenPortLeavesTheWindowAnswering) {
    auto second = SecondWire("pex32view-slow");
    ASSERT_NE(second, nullptr);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    const struct {
        const char* what;
        std::shared_ptr<doliva::serial::FakeSerialWire> wire;
        std::function<void()> open;
        const char16_t* port;
    } cases[] = {
        {"start", m_wire,
         [&] {
             // The start's second step, after what the loop had queued, begins the open.
             view->SendMessageW(kMsgStartGpsInit);
             PumpUntil([&] { return view->LinkReopenPending(); });
         },
         u"COM1"},
        {"chosen port", second,
         [&] {
             view->GetPortDialog()->m_portName = u"COM2";
             view->ApplyConfirmedPortDialog();
         },
         u"COM2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.wire->HoldOpens();
        OpenRelease release(c.wire);
        c.open(); // returns while the open waits
        EXPECT_FALSE(c.wire->IsOpen());
        // The port being opened, not the one left (nor its receiver's last time).
        EXPECT_EQ(ClockShown(view), CString(c.wire == m_wire ? u"Initializing..." : u"opening COM2"));
        EXPECT_TRUE(view->LinkReopenPending());
        EXPECT_FALSE(Update(view, kCmdManualCommands).enabled);
        // Another port may be chosen while this one does not open.
        EXPECT_TRUE(Update(view, kCmdSetGpsInterface).enabled);
        EXPECT_TRUE(Update(view, kCmdRawData).enabled);
        EXPECT_TRUE(PumpUntil([&] { return c.wire->OpenWaiting(); }));
        EXPECT_FALSE(m_wire->IsOpen() || second->IsOpen());

        release.Now();
        ASSERT_TRUE(PumpUntil([&] { return !view->LinkReopenPending(); }));
        EXPECT_TRUE(c.wire->IsOpen());
        EXPECT_EQ(view->PortControl().m_portDevicePath, GpsPortControl::DevicePathFor(c.port));
        EXPECT_EQ(g_initializing.load(), 0) << "set up";
        EXPECT_EQ(g_interfaceMode.load(), kModeGenericNmea);
        EXPECT_EQ(ClockShown(view), CString(u"waiting..."));
        EXPECT_TRUE(Update(view, kCmdManualCommands).enabled);
        EXPECT_FALSE(view->IsLinkLost());
    }
    EXPECT_TRUE(m_boxes.empty());
}

// Another port chosen while a retry's open of the lost one still waits (a network port's server that does
// not answer): the choice is taken at once, without waiting for that open, the chosen port opens, and what
// the dropped open opens at last is closed.
TEST_F(Pex32ViewTest, AnotherPortChosenWhileARetrysOpenWaitsIsTakenAtOnce) {
    auto second = SecondWire("pex32view-chosen");
    ASSERT_NE(second, nullptr);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    m_wire->HoldOpens();
    OpenRelease release(m_wire);
    view->SendMessageW(WM_TIMER, kTimerLinkRetry);
    ASSERT_TRUE(PumpUntil([&] { return m_wire->OpenWaiting(); }));

    view->GetPortDialog()->m_portName = u"COM2";
    view->ApplyConfirmedPortDialog();
    EXPECT_TRUE(m_wire->OpenWaiting()) << "the choice waited for the dropped open";
    ASSERT_TRUE(PumpUntil([&] { return second->IsOpen() && !view->LinkReopenPending(); }));
    EXPECT_EQ(view->PortControl().m_portDevicePath, GpsPortControl::DevicePathFor(u"COM2"));

    release.Now();
    ASSERT_TRUE(PumpUntil([&] { return !m_wire->OpenWaiting() && !m_wire->IsOpen(); }));
    Pump();
    EXPECT_TRUE(second->IsOpen());
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_TRUE(m_boxes.empty());
}

// The program closed while its port is still being opened neither shows the port's error nor sets up a
// receiver: the open is waited for and what it opened closed.
TEST_F(Pex32ViewTest, ClosingWhileThePortOpensLeavesItClosed) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    m_wire->HoldOpens();
    OpenRelease release(m_wire);
    view->SendMessageW(kMsgStartGpsInit);
    ASSERT_TRUE(PumpUntil([&] { return m_wire->OpenWaiting(); }));
    release.Now();
    CloseProgram();
    Pump();
    EXPECT_FALSE(m_wire->IsOpen());
    EXPECT_TRUE(m_boxes.empty());
}

// A port that can tell why it went (an RFC 2217 server that closed the connection or stopped answering) is
// told in those words: "went away or closed" would be wrong for a server that only stopped answering.
TEST_F(Pex32ViewTest, ALostPortIsToldInThePortsOwnWords) {
    const struct {
        std::string why;
        const char16_t* told;
    } cases[] = {
        {"the server stopped answering for 6 s",
         u"ERROR: GPS port COM1 (fake://pex32view) lost - the server stopped answering for 6 s"},
        {"", u"ERROR: GPS port COM1 (fake://pex32view) lost - the device went away or its connection closed"},
    };
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(m_wire->IsOpen());
        m_wire->HangUp(c.why);
        ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
        const CString raw = view->GetRawDataDialog()->GetEditText();
        EXPECT_NE(raw.Find(CString(c.told)), -1) << apptest::Narrow(raw);
        RetryTick(view, kTimerLinkRetry);
        ASSERT_FALSE(view->IsLinkLost());
    }
}

// A port that cannot be opened at start (a serial server not up yet): its error shown once, then tried again
// as a lost port is, quietly, and the receiver set up once it opens; no search runs without a port, so no
// "not found" follows. Once set up, a 1PPS that cannot set the clock (none chosen here) is told.
TEST_F(Pex32ViewTest, APortThatFailsAtStartIsToldOnceAndTriedAgain) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    m_wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
    Start(view);
    EXPECT_FALSE(m_wire->IsOpen());
    EXPECT_TRUE(view->IsLinkLost());
    ASSERT_EQ(m_boxes.size(), 1u);
    // The port as the user knows it, with the device it leads to and why that failed, not its "\\.\" path.
    EXPECT_EQ(m_boxes[0], u"ERROR: while opening GPS port COM1 (fake://pex32view) - no such test wire");
    EXPECT_NE(view->GetRawDataDialog()->GetEditText().Find(
                  u"GPS port COM1 (fake://pex32view) cannot be opened - it is tried again every 3 s"),
              -1)
        << apptest::Narrow(view->GetRawDataDialog()->GetEditText());
    EXPECT_EQ(ClockShown(view), CString(u"COM1 cannot be opened"));

    m_wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
    RetryTick(view, kTimerLinkRetry);
    EXPECT_TRUE(view->IsLinkLost());
    EXPECT_EQ(m_boxes.size(), 1u) << "a retry that fails says nothing";
    RetryTick(view, kTimerLinkRetry);
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_TRUE(m_wire->IsOpen());
    EXPECT_EQ(g_initializing.load(), 0) << "set up";
    EXPECT_EQ(m_boxes.size(), 1u);
    const CString raw = view->GetRawDataDialog()->GetEditText();
    EXPECT_NE(raw.Find(u"GPS port COM1 (fake://pex32view) open again"), -1) << apptest::Narrow(raw);
    EXPECT_NE(raw.Find(u"no 1PPS line is chosen"), -1) << apptest::Narrow(raw);
}

// A port that cannot be opened at start: the set-up once it opens is the start's, so a receiver it does not
// find gives the "not found" box and Send new firmware, as a start's set-up does. A lost port's reopen is a
// rerun like the watchdog's: no box, and the firmware upload stays greyed.
TEST_F(Pex32ViewTest, TheStartsSetUpAfterALateOpenSaysNotFoundAndALostPortsDoesNot) {
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Motorola Binary");
    // The waits count on a clock that runs fast, so that the silent receiver is given up on in moments.
    static std::atomic<ULONGLONG> s_waitClock;
    s_waitClock = 0;
    SetGpsWaitClock([] { return s_waitClock += 40; });
    const std::shared_ptr<void> realClock(nullptr, [](void*) { SetGpsWaitClock(nullptr); });
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    m_wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
    Start(view);
    ASSERT_EQ(m_boxes.size(), 1u) << "the port's error";
    RetryTick(view, kTimerLinkRetry);
    // The set-up's pauses run on the window's timers: the test clock moves on while it runs.
    const auto setUpEnded = [&] {
        DisplayAdvanceTestClock(20);
        return !view->IsInitialising();
    };
    ASSERT_TRUE(PumpUntil([&] { return setUpEnded() && m_boxes.size() == 2; }))
        << "no \"not found\" after the start's set-up: " << m_boxes.size() << " boxes, initialising "
        << view->IsInitialising() << ", " << apptest::Narrow(CString(m_boxes.back().c_str()));
    EXPECT_EQ(m_boxes[1], kReceiverNotFoundText);
    EXPECT_TRUE(Update(view, kCmdFirmwareUpload).enabled);

    m_wire->HangUp();
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkLost(); }));
    RetryTick(view, kTimerLinkRetry);
    ASSERT_FALSE(view->IsLinkLost());
    ASSERT_TRUE(PumpUntil(setUpEnded));
    Pump();
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_FALSE(Update(view, kCmdFirmwareUpload).enabled);
}

// A port chosen in the interface dialog that cannot be opened (its serial server refusing) is told as one
// at the start is: its error once, no "not found" after it, the same words in the raw data, and the clock
// says the port cannot be opened. The receiver on the port left is watched no more from the choice on: its
// silence is not told in the port's name. Once the chosen port opens, the receiver is set up in the mode
// chosen, and the clock waits for its time.
TEST_F(Pex32ViewTest, AChosenPortThatCannotBeOpenedIsToldAsAtTheStartAndTheOneLeftIsNotWatched) {
    auto second = SecondWire("pex32view-refusing");
    ASSERT_NE(second, nullptr);
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    Start(view);
    ASSERT_TRUE(m_wire->IsOpen());
    ULONGLONG now = 1000;
    view->OutageWatch().SetClock([&now] { return now; });
    const std::shared_ptr<void> realClock(
        nullptr, [view](void*) { view->OutageWatch().SetClock([] { return ::GetTickCount64(); }); });
    view->InitialisationEnded(TRUE); // the receiver on COM1 is set up and sends its seconds
    view->OutageWatch().ReceiverSecond(false);
    m_boxes.clear();

    second->FailNextOpen(ERROR_FILE_NOT_FOUND);
    CPortDialog& dialog = *view->GetPortDialog();
    dialog.m_portName = u"COM2";
    dialog.m_modeText = u"Motorola Binary Rx Only";
    const auto raw = [&] { return view->GetRawDataDialog()->GetEditText(); };
    // While the port's box is up the window already says what holds: the port chosen, not the one left.
    CString clockWhileBoxUp, rawWhileBoxUp;
    m_whileBoxUp = [&] {
        clockWhileBoxUp = ClockShown(view);
        rawWhileBoxUp = raw();
    };
    testing::internal::CaptureStderr();
    view->ApplyConfirmedPortDialog();
    const bool ended = PumpUntil([&] { return !view->IsInitialising() && !view->PortOpening(); });
    const std::string said = testing::internal::GetCapturedStderr();
    m_whileBoxUp = nullptr;
    ASSERT_TRUE(ended);
    ASSERT_EQ(m_boxes.size(), 1u) << "the port's error alone, no \"not found\"";
    const std::u16string failure = u"ERROR: while opening GPS port COM2 (fake://pex32view-refusing) - ";
    EXPECT_EQ(m_boxes[0].find(failure), 0u) << apptest::Narrow(CString(m_boxes[0].c_str()));
    EXPECT_EQ(clockWhileBoxUp, CString(u"COM2 cannot be opened"));
    EXPECT_NE(rawWhileBoxUp.Find(u"GPS port COM2 (fake://pex32view-refusing) cannot be opened"), -1)
        << apptest::Narrow(rawWhileBoxUp);
    // Standard error hears why, in the box's words.
    EXPECT_NE(said.find("doliva: " + Utf16ToUtf8(m_boxes[0]) + "\n"), std::string::npos) << said;
    EXPECT_NE(
        raw().Find(
            u"GPS port COM2 (fake://pex32view-refusing) cannot be opened - it is tried again every 3 s"),
        -1)
        << apptest::Narrow(raw());
    EXPECT_EQ(raw().Find(u"no GPS receiver was set up"), -1) << apptest::Narrow(raw());
    EXPECT_EQ(ClockShown(view), CString(u"COM2 cannot be opened"));
    EXPECT_TRUE(view->IsLinkLost());
    EXPECT_EQ(g_interfaceMode.load(), kModeMotorolaRxOnly);

    // Looks at the silence, as the view's timer makes them, long after COM1's last second.
    for (const ULONGLONG step : {10000ULL, 1500ULL, 1500ULL}) {
        now += step;
        view->SendMessageW(WM_TIMER, kTimerReceiverSilence);
    }
    EXPECT_EQ(raw().Find(u"no time from the GPS receiver"), -1) << apptest::Narrow(raw());

    RetryTick(view, kTimerLinkRetry);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising(); }));
    EXPECT_TRUE(second->IsOpen());
    EXPECT_FALSE(view->IsLinkLost());
    EXPECT_EQ(g_interfaceMode.load(), kModeMotorolaRxOnly);
    EXPECT_EQ(g_initializing.load(), 0) << "set up";
    EXPECT_EQ(ClockShown(view), CString(u"waiting..."));
    EXPECT_EQ(m_boxes.size(), 1u);
}

// No port to send on (one that cannot be opened, or TCP/IP chosen): what sends (firmware, the self test and
// survey) is greyed although no receiver was found, and asked for all the same says why at once, in a box
// and the raw data, and opens no dialog; nothing is shown as sent. The big clock says what keeps the receiver
// away, as the status line does, and TCP/IP, where no receiver is looked for, says none was not found.
TEST_F(Pex32ViewTest, WithNoPortOpenWhatSendsIsRefusedAtOnceAndTheClockSaysWhy) {
    CPex32View* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    Command(kCmdRawData);
    const auto raw = [&] { return view->GetRawDataDialog()->GetEditText(); };
    const struct {
        const char16_t* what;
        std::function<void()> begin;
        const char16_t* clock;
        const char16_t* why;
        size_t boxes; // the port's error at the start; none for TCP/IP
    } cases[] = {
        {u"a start whose port cannot be opened",
         [&] {
             m_wire->FailNextOpen(ERROR_FILE_NOT_FOUND);
             Start(view);
         },
         u"COM1 cannot be opened", u"GPS port COM1 (fake://pex32view) is not open", 1},
        {u"TCP/IP chosen",
         [&] {
             view->GetPortDialog()->m_portName = u"TCP/IP";
             view->ApplyConfirmedPortDialog();
         },
         u"no GPS port", u"no GPS port is chosen (TCP/IP opens none)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(apptest::Narrow(CString(c.what)));
        m_boxes.clear();
        c.begin();
        ASSERT_TRUE(PumpUntil([&] { return !view->IsInitialising() && !view->PortOpening(); }));
        Pump();
        EXPECT_EQ(m_boxes.size(), c.boxes) << "no receiver is said not found without a port";
        EXPECT_EQ(raw().Find(u"no GPS receiver was set up"), -1) << apptest::Narrow(raw());
        EXPECT_FALSE(g_receiverNotFound);
        EXPECT_EQ(ClockShown(view), CString(c.clock));
        g_receiverNotFound = TRUE;
        g_interfaceMode = kModeMotorolaBinary;
        g_receiverIdentity.model = 9; // offers the self test and survey
        for (const UINT command : {kCmdFirmwareUpload, kCmdSelfTest, kCmdSelfSurvey}) {
            EXPECT_FALSE(Update(view, command).enabled) << command;
        }

        m_boxes.clear();
        m_boxAnswer = IDYES;
        {
            // No step: a dialog shown fails the test.
            testsupport::ModalScript script;
            // As when the port went while the menu was up.
            view->OnFirmwareUpload();
            view->OnSelfTest();
            view->OnSelfSurvey();
            view->SendGpsCommand(SelfSurveyCommand(kModeMotorolaBinary, 8));
            EXPECT_TRUE(script.Captions().empty());
        }
        const std::u16string refusals[] = {u"ERROR: firmware upload not started - ",
                                           u"ERROR: Self Test not sent - ",
                                           u"ERROR: Self Survey not sent - "};
        ASSERT_EQ(m_boxes.size(), std::size(refusals))
            << "a question asked with no port to send its answer on";
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            const std::u16string expected = refusals[i] + c.why + u".";
            EXPECT_EQ(m_boxes[i].find(expected), 0u) << apptest::Narrow(CString(m_boxes[i].c_str()));
            EXPECT_NE(raw().Find(CString(expected.c_str())), -1);
        }
        EXPECT_EQ(raw().Find(u"<- "), -1) << "shown as sent: " << apptest::Narrow(raw());
        EXPECT_EQ(g_firmwareUploadActive.load(), 0);
        g_receiverNotFound = FALSE;
        g_interfaceMode = kModeGenericNmea;
        m_boxAnswer = IDNO;
    }
}

} // namespace
