#include "platform/serial/FakeSerialPort.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace doliva::serial {

namespace {

constexpr std::string_view kScheme = "fake://";

// Guards the table of wires, not the wires themselves. The table holds weak pointers, so a wire
// lives only as long as a test or a device holds it.
std::mutex g_wiresMutex;
std::map<std::string, std::weak_ptr<FakeSerialWire>>& Wires() {
    static std::map<std::string, std::weak_ptr<FakeSerialWire>> wires;
    return wires;
}

// Indexed like levels_ and counts_, by the values IndexOf answers, so the order here must follow
// those constants.
constexpr std::array<DWORD, 4> kLevelBits{MS_RLSD_ON, MS_CTS_ON, MS_DSR_ON, MS_RING_ON};

std::size_t IndexOf(FakeSerialWire::Line line) {
    switch (line) {
    case FakeSerialWire::Line::Dcd:
        return kLineDcd;
    case FakeSerialWire::Line::Cts:
        return kLineCts;
    case FakeSerialWire::Line::Dsr:
        return kLineDsr;
    case FakeSerialWire::Line::Ring:
        return kLineRing;
    }
    return kLineDcd;
}

// Takes only rate and framing; flow control stays out and has no part in whether the two ends
// match.
FakeLineSettings SettingsOf(const DCB& dcb) {
    FakeLineSettings s;
    s.baudRate = dcb.BaudRate;
    s.byteSize = dcb.ByteSize;
    s.parity = dcb.Parity;
    s.stopBits = dcb.StopBits;
    return s;
}

// What a byte sent at the wrong settings turns into at the other end.
std::uint8_t Garbled(std::uint8_t b) {
    // Setting the top bit turns 'A' (0x41) into 0xC1. A byte from 0x80 up is unchanged, so a test
    // of wrong settings should send ASCII.
    return static_cast<std::uint8_t>(b | 0x80);
}

} // namespace

// The port's end of the wire. It owns the eventfd and shares the wire, where the rest of its state
// lives, so a test can look at that state after the device is gone.
class FakeDevice final : public SerialDevice {
public:
    FakeDevice(std::shared_ptr<FakeSerialWire> wire, int eventFd)
        : wire_(std::move(wire)), eventFd_(eventFd) {}
    static std::unique_ptr<SerialDevice> Open(const std::string& device, DWORD* error);
    ~FakeDevice() override { Close(); }

    // The wire keeps a weak pointer, so it does not hold the port alive. Until this call line
    // changes are recorded but reported to nobody.
    void Attach(std::weak_ptr<PortEvents> port) override {
        std::lock_guard lock(wire_->mutex_);
        wire_->port_ = std::move(port);
    }

    void Detach() override {
        std::lock_guard lock(wire_->mutex_);
        wire_->port_.reset();
    }

    // May be called twice; the destructor calls it too. The wire forgets the descriptor and it is
    // closed under the same lock that Notify's callers hold, so no wake can be written to a number
    // the system has reused. Input not yet read is dropped, while bytes the program wrote stay for
    // the test to take.
    void Close() override {
        if (eventFd_ < 0) {
            return;
        }
        std::lock_guard lock(wire_->mutex_);
        wire_->open_ = false;
        wire_->toProgram_.clear();
        wire_->toProgramErrors_.clear();
        wire_->eventFd_ = -1;
        wire_->port_.reset();
        close(eventFd_);
        eventFd_ = -1;
    }

    int PollFd() const override { return eventFd_; }
    // Output never needs polling for, since Write finishes at once; even the wake from
    // UnlimitWrites arrives as readable input.
    short PollEvents(bool) const override { return POLLIN; }

    // Hands over at most one queued chunk a call, so the chunk sizes given to Send are the read
    // sizes the port sees. A hang-up comes first: input still queued is then not delivered.
    void ReadInput(DeviceInput& in, short revents, bool roomForData) override {
        if (revents & POLLIN) {
            std::uint64_t value = 0;
            // One read resets the counter, however many wakes it had gathered. It is done before
            // the queue is examined, so a Send that slips in between leaves the descriptor
            // readable and costs an extra wake, not a lost one.
            while (read(eventFd_, &value, sizeof value) < 0 && errno == EINTR) {
            }
        }
        std::lock_guard lock(wire_->mutex_);
        if (wire_->hungUp_) {
            in.gone = true;
            in.why = wire_->hangUpWhy_;
            return;
        }
        // Without room the chunk stays at the front with its errors, to be taken by a later call.
        if (roomForData && !wire_->toProgram_.empty()) {
            in.data = std::move(wire_->toProgram_.front());
            in.errors |= wire_->toProgramErrors_.front();
            wire_->toProgram_.pop_front();
            wire_->toProgramErrors_.pop_front();
        }
    }

    // Needed because the wakes merge: after a Send of three chunks the descriptor is readable
    // once, and this tells that two remain after the first read.
    bool InputPending() const override {
        std::lock_guard lock(wire_->mutex_);
        return !wire_->toProgram_.empty() || wire_->hungUp_;
    }

    // May take fewer bytes than offered, or none, without that being an error. With an allowance
    // of 10, two writes of 8 bytes take 8 and then 2.
    long Write(const std::uint8_t* data, std::size_t size, DWORD* error) override {
        std::lock_guard lock(wire_->mutex_);
        if (wire_->hungUp_) {
            *error = ERROR_ACCESS_DENIED;
            return -1;
        }
        std::size_t take = size;
        if (wire_->writeLimited_) {
            take = std::min(take, wire_->writeAllowance_);
            wire_->writeAllowance_ -= take;
        }
        // Judged at the moment of writing; changing the settings later does not repair bytes
        // already sent.
        const bool garble = !wire_->program_.Matches(wire_->remote_);
        for (std::size_t i = 0; i < take; ++i) {
            wire_->fromProgram_.push_back(static_cast<char>(garble ? Garbled(data[i]) : data[i]));
        }
        if (take > 0) {
            wire_->received_.notify_all();
        }
        return static_cast<long>(take);
    }

    // Bytes are at the far end when Write returns, so none wait in the device.
    std::size_t OutQueue() override { return 0; }

    void Purge(bool input, bool) override {
        if (input) {
            std::lock_guard lock(wire_->mutex_);
            wire_->toProgram_.clear();
            wire_->toProgramErrors_.clear();
        }
    }

    // Write does not look at the CTS level, so holding output back for it is left to the layer
    // above.
    bool NeedsLayerCtsFlow() const override { return true; }

    DCB InitialState() override {
        std::lock_guard lock(wire_->mutex_);
        return wire_->dcb_;
    }

    // Handshake and toggle modes count as the line being on, since only the disable value turns it
    // off. SetDtr and SetRts may change the lines afterwards without altering the stored DCB.
    DWORD Configure(const DCB& dcb) override {
        std::lock_guard lock(wire_->mutex_);
        wire_->dcb_ = dcb;
        wire_->program_ = SettingsOf(dcb);
        wire_->dtr_ = dcb.fDtrControl != DTR_CONTROL_DISABLE;
        wire_->rts_ = dcb.fRtsControl != RTS_CONTROL_DISABLE;
        return 0;
    }

    DWORD SetDtr(bool on) override {
        std::lock_guard lock(wire_->mutex_);
        wire_->dtr_ = on;
        return 0;
    }
    DWORD SetRts(bool on) override {
        std::lock_guard lock(wire_->mutex_);
        wire_->rts_ = on;
        return 0;
    }
    DWORD SetBreak(bool on) override {
        std::lock_guard lock(wire_->mutex_);
        wire_->break_ = on;
        return 0;
    }

    bool SupportsModemLines() const override { return true; }

    bool SampleModem(ModemSample* sample) override {
        std::lock_guard lock(wire_->mutex_);
        *sample = wire_->SampleLocked();
        return true;
    }

private:
    std::shared_ptr<FakeSerialWire> wire_;
    int eventFd_;
};

FakeSerialWire::FakeSerialWire(std::string name) : name_(std::move(name)), dcb_(DefaultDcb()) {}

// Answers null while a wire of that name is still alive. A leftover entry whose wire has gone is
// replaced.
std::shared_ptr<FakeSerialWire> FakeSerialWire::Create(const std::string& name) {
    std::lock_guard lock(g_wiresMutex);
    auto& wires = Wires();
    if (auto it = wires.find(name); it != wires.end() && !it->second.expired()) {
        return nullptr;
    }
    std::shared_ptr<FakeSerialWire> wire(new FakeSerialWire(name));
    wires[name] = wire;
    return wire;
}

std::shared_ptr<FakeSerialWire> FakeSerialWire::Find(const std::string& name) {
    std::lock_guard lock(g_wiresMutex);
    auto& wires = Wires();
    if (auto it = wires.find(name); it != wires.end()) {
        return it->second.lock();
    }
    return nullptr;
}

FakeSerialWire::~FakeSerialWire() {
    std::lock_guard lock(g_wiresMutex);
    auto& wires = Wires();
    // The expired test protects a successor: once this wire's last reference is gone, Create may
    // put a new wire under the same name before this lock is taken, and that entry must stay.
    if (auto it = wires.find(name_); it != wires.end() && it->second.expired()) {
        wires.erase(it);
    }
}

void FakeSerialWire::SetRemoteSettings(const FakeLineSettings& settings) {
    std::lock_guard lock(mutex_);
    remote_ = settings;
}

FakeLineSettings FakeSerialWire::ProgramSettings() const {
    std::lock_guard lock(mutex_);
    return program_;
}

DCB FakeSerialWire::ProgramDcb() const {
    std::lock_guard lock(mutex_);
    return dcb_;
}

bool FakeSerialWire::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

int FakeSerialWire::OpenCount() const {
    std::lock_guard lock(mutex_);
    return openCount_;
}

void FakeSerialWire::Send(std::string_view bytes, std::size_t chunk) {
    Send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), chunk);
}

// Splits the bytes into chunks that the port reads one at a time: ten bytes with a chunk of 4 give
// 4, 4 and 2. A chunk of 0 sends them as one piece. Whether they are garbled is decided here, by
// the settings in force now, not when they are read.
void FakeSerialWire::Send(const std::vector<std::uint8_t>& bytes, std::size_t chunk) {
    std::lock_guard lock(mutex_);
    const bool garble = !program_.Matches(remote_);
    if (chunk == 0) {
        chunk = bytes.size();
    }
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        std::vector<std::uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (garble) {
            for (std::uint8_t& b : piece) {
                b = Garbled(b);
            }
        }
        toProgram_.push_back(std::move(piece));
        // The error queue runs in step with the data queue, one entry for each chunk; whatever
        // adds to, takes from or clears one must do the same to the other.
        toProgramErrors_.push_back(garble ? CE_FRAME : 0);
    }
    Notify();
}

std::size_t FakeSerialWire::PendingChunks() const {
    std::lock_guard lock(mutex_);
    return toProgram_.size();
}

std::string FakeSerialWire::TakeReceived() {
    std::lock_guard lock(mutex_);
    std::string out;
    out.swap(fromProgram_);
    return out;
}

// Counts the bytes not yet fetched by TakeReceived, not all that were ever written. Answers false
// if the time runs out first.
bool FakeSerialWire::WaitReceived(std::size_t count, DWORD ms) {
    std::unique_lock lock(mutex_);
    return received_.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return fromProgram_.size() >= count; });
}

// Good for one open: the failing attempt clears it, and the next goes through. An error of 0 means
// no failure is planned.
void FakeSerialWire::FailNextOpen(DWORD error) {
    std::lock_guard lock(mutex_);
    failNext_ = error;
}

// Makes later opens block until ReleaseOpens, so a test can act while an open is under way;
// OpenWaiting tells when one has got that far.
void FakeSerialWire::HoldOpens() {
    std::lock_guard lock(mutex_);
    holdOpens_ = true;
}

void FakeSerialWire::ReleaseOpens() {
    std::lock_guard lock(mutex_);
    holdOpens_ = false;
    openReleased_.notify_all();
}

bool FakeSerialWire::OpenWaiting() const {
    std::lock_guard lock(mutex_);
    return openWaiting_;
}

// Lasts until the next successful open clears it. Until then writes fail and reads report the
// device gone with this reason.
void FakeSerialWire::HangUp(std::string why) {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
    hangUpWhy_ = std::move(why);
    Notify();
}

// Setting the level the line already has makes no transition, and so no report.
void FakeSerialWire::SetLine(Line line, bool level, bool stampShared) {
    bool current;
    {
        std::lock_guard lock(mutex_);
        current = levels_[IndexOf(line)];
    }
    ChangeLine(line, current != level ? 1 : 0, level, stampShared);
}

// Counts two transitions and leaves the level as it was, like a pulse over before anyone could
// read it. On a low line that is a rise and a fall; on a high line it is a dip.
void FakeSerialWire::Pulse(Line line) {
    bool current;
    {
        std::lock_guard lock(mutex_);
        current = levels_[IndexOf(line)];
    }
    ChangeLine(line, 2, current);
}

void FakeSerialWire::ChangeLine(Line line, int transitions, bool level, bool stampShared) {
    if (transitions == 0) {
        return;
    }
    std::shared_ptr<PortEvents> port;
    ModemSample sample;
    {
        std::lock_guard lock(mutex_);
        const std::size_t i = IndexOf(line);
        counts_[i] += static_cast<std::uint32_t>(transitions);
        levels_[i] = level;
        sample = SampleLocked();
        // Stamped when the change is made, so a report held back keeps the time of its change and
        // not that of its release.
        StampModemSample(sample);
        sample.stampShared = stampShared;
        if (holdReports_) {
            heldReports_.push_back(sample);
            return;
        }
        // Taken under the lock but used after it: the port may call back into the device, whose
        // methods take this mutex. The shared_ptr keeps the port alive for the call.
        port = port_.lock();
    }
    if (port) {
        port->OnModemSample(sample);
    }
}

void FakeSerialWire::HoldModemReports() {
    std::lock_guard lock(mutex_);
    holdReports_ = true;
}

// Delivers the held samples oldest first, outside the lock as ChangeLine does. They go to the port
// attached now; with none attached they are dropped.
void FakeSerialWire::ReleaseModemReports() {
    std::vector<ModemSample> held;
    std::shared_ptr<PortEvents> port;
    {
        std::lock_guard lock(mutex_);
        holdReports_ = false;
        held.swap(heldReports_);
        port = port_.lock();
    }
    for (const ModemSample& sample : held) {
        if (port) {
            port->OnModemSample(sample);
        }
    }
}

bool FakeSerialWire::LineLevel(Line line) const {
    std::lock_guard lock(mutex_);
    return levels_[IndexOf(line)];
}

// The allowance is a total for the writes that follow, not a limit on each. Zero stops output
// altogether.
void FakeSerialWire::LimitWrites(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    writeLimited_ = true;
    writeAllowance_ = bytes;
}

void FakeSerialWire::UnlimitWrites() {
    std::lock_guard lock(mutex_);
    writeLimited_ = false;
    // Wakes the port's poll, since a write that was cut short gets no other sign that there is
    // room again.
    Notify();
}

bool FakeSerialWire::Dtr() const {
    std::lock_guard lock(mutex_);
    return dtr_;
}

bool FakeSerialWire::Rts() const {
    std::lock_guard lock(mutex_);
    return rts_;
}

bool FakeSerialWire::Break() const {
    std::lock_guard lock(mutex_);
    return break_;
}

// The caller must hold the mutex. With DCD and CTS on the result is 0x80 | 0x10 = 0x90.
DWORD FakeSerialWire::LevelsLocked() const {
    DWORD levels = 0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i]) {
            levels |= kLevelBits[i];
        }
    }
    return levels;
}

ModemSample FakeSerialWire::SampleLocked() const {
    ModemSample sample;
    sample.levels = LevelsLocked();
    sample.haveCounts = true;
    // Running totals, so a reader comparing two samples can notice a pulse that left the level
    // unchanged.
    sample.counts = counts_;
    return sample;
}

// Called with the mutex held, which keeps the descriptor from being closed meanwhile. With no
// device open it does nothing, and what was queued stays in the wire.
void FakeSerialWire::Notify() {
    if (eventFd_ >= 0) {
        const std::uint64_t one = 1;
        while (write(eventFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

std::unique_ptr<SerialDevice> FakeDevice::Open(const std::string& device, DWORD* error) {
    if (device.compare(0, kScheme.size(), kScheme) != 0) {
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::shared_ptr<FakeSerialWire> wire = FakeSerialWire::Find(device.substr(kScheme.size()));
    if (!wire) {
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // Declared after the wire pointer, so it is released first; on a failed return the pointer may
    // be the last reference, and the mutex must not go while locked.
    std::unique_lock lock(wire->mutex_);
    wire->openWaiting_ = wire->holdOpens_;
    // Waiting gives up the mutex, so the test can still call OpenWaiting and ReleaseOpens.
    wire->openReleased_.wait(lock, [&] { return !wire->holdOpens_; });
    wire->openWaiting_ = false;
    // Comes after the hold, so a test can hold an open, choose its error and then release it.
    if (wire->failNext_ != 0) {
        *error = wire->failNext_;
        wire->failNext_ = 0;
        return nullptr;
    }
    // One device at a time may have the wire; a second open is refused until the first closes.
    if (wire->open_) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        *error = Win32ErrorFromErrno(errno);
        return nullptr;
    }
    wire->open_ = true;
    ++wire->openCount_;
    wire->hungUp_ = false;
    wire->eventFd_ = fd;
    // The DCB of the previous open carries over, so the settings the ends are compared by start
    // from it and not from the defaults.
    wire->program_ = SettingsOf(wire->dcb_);
    return std::make_unique<FakeDevice>(wire, fd);
}

std::unique_ptr<SerialDevice> OpenFakeDevice(const std::string& device, DWORD* error, std::string* why) {
    std::unique_ptr<SerialDevice> opened = FakeDevice::Open(device, error);
    if (!opened && why && *error == ERROR_FILE_NOT_FOUND) {
        *why = "no such test wire";
    }
    return opened;
}

} // namespace doliva::serial
