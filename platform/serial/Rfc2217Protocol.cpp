/*
 * Turns the server's byte stream into serial data, negotiation replies and port notifications, and
 * builds the escaped bytes that go the other way. Parse feeds a state machine one byte at a time;
 * finished option requests go to Negotiate and finished sub-negotiations to Subnegotiation, and
 * both leave their results in the caller's ServerInput or in the Client. Greeting records what it
 * asked for, so it has to run before the answers are parsed, or Negotiate would answer them as new
 * requests. The Append functions keep no state and add to the caller's buffer.
 */
#include "platform/serial/Rfc2217Protocol.h"

namespace doliva::serial::rfc2217 {

namespace {

bool WeOffer(std::uint8_t option) {
    return option == kOptionBinary || option == kOptionSuppressGoAhead || option == kOptionComPort;
}

// COM-PORT-OPTION is missing here although WeOffer has it: this side performs it, so a server's
// own WILL for it is answered with DONT.
bool WeAccept(std::uint8_t option) {
    return option == kOptionBinary || option == kOptionSuppressGoAhead;
}

void Push3(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option) {
    out.push_back(kIac);
    out.push_back(verb);
    out.push_back(option);
}

} // namespace

std::vector<std::uint8_t> Client::Greeting() {
    std::vector<std::uint8_t> out;
    for (std::uint8_t option : {kOptionBinary, kOptionSuppressGoAhead, kOptionComPort}) {
        Push3(out, kWill, option);
        // Marks the coming DO as an answer, which Negotiate then takes without sending a second
        // WILL.
        localAsked_.set(option);
    }
    for (std::uint8_t option : {kOptionBinary, kOptionSuppressGoAhead}) {
        Push3(out, kDo, option);
        remoteAsked_.set(option);
    }
    return out;
}

void ServerInput::Clear() {
    data.clear();
    reply.clear();
    modemStates.clear();
    modemStateEnds.clear();
    modemStateData.clear();
    lineStates.clear();
    // Empty means that neither suspend nor resume came in the batch, which differs from false, a
    // resume.
    suspended.reset();
}

void Client::Parse(const std::uint8_t* bytes, std::size_t size, ServerInput& out) {
    // One input byte yields at most one data byte, so this room is enough for the whole call.
    out.data.reserve(out.data.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t modemStates = out.modemStates.size();
        Byte(bytes[i], out);
        if (out.modemStates.size() != modemStates) {
            // Pads with zeros if the list is shorter than the states already there, so that
            // indexes stay matched. For 'A', IAC SB 44 107 16 IAC SE, 'B', the state ends at 8
            // with 1 data byte before it. The end counts from the start of this call's bytes.
            out.modemStateEnds.resize(modemStates, 0);
            out.modemStateEnds.push_back(i + 1);
            out.modemStateData.resize(modemStates, 0);
            out.modemStateData.push_back(out.data.size());
        }
    }
}

void Client::Byte(std::uint8_t b, ServerInput& out) {
    switch (state_) {
    case State::Data:
        if (b == kIac) {
            state_ = State::Iac;
        } else {
            out.data.push_back(b);
        }
        return;
    case State::Iac:
        // Set first, so that commands without an operand fall back to data; the verbs and SB
        // override it below.
        state_ = State::Data;
        switch (b) {
        case kIac:
            out.data.push_back(kIac);
            break;
        case kWill:
            state_ = State::Will;
            break;
        case kWont:
            state_ = State::Wont;
            break;
        case kDo:
            state_ = State::Do;
            break;
        case kDont:
            state_ = State::Dont;
            break;
        case kSb:
            sb_.clear();
            sbOverflow_ = false;
            state_ = State::Sb;
            break;
        default: // NOP, GA, a stray SE and the other commands carry nothing for a serial port
            break;
        }
        return;
    case State::Will:
    case State::Wont:
    case State::Do:
    case State::Dont: {
        // Indexed by distance from State::Will, so the order must match the enumerators Will,
        // Wont, Do, Dont.
        static constexpr std::uint8_t kVerbs[] = {kWill, kWont, kDo, kDont};
        const std::uint8_t verb = kVerbs[static_cast<int>(state_) - static_cast<int>(State::Will)];
        state_ = State::Data;
        Negotiate(verb, b, out);
        return;
    }
    case State::Sb:
        if (b == kIac) {
            state_ = State::SbIac;
        } else if (sb_.size() < kMaxSubnegotiation) {
            // The cap bounds what a sub-negotiation that never ends can occupy; one that exceeds
            // it is dropped whole at SE, not cut to fit.
            sb_.push_back(b);
        } else {
            sbOverflow_ = true;
        }
        return;
    case State::SbIac:
        if (b == kIac) {
            state_ = State::Sb;
            if (sb_.size() < kMaxSubnegotiation) {
                sb_.push_back(kIac);
            } else {
                sbOverflow_ = true;
            }
        } else if (b == kSe) {
            state_ = State::Data;
            if (!sbOverflow_) {
                Subnegotiation(out);
            }
        } else {
            // A command inside a sub-negotiation: the sub-negotiation was cut short; take the command.
            state_ = State::Iac;
            // Goes only one level deep, because the state is now Iac. The bytes gathered so far
            // are never acted on, and a new SB clears them.
            Byte(b, out);
        }
        return;
    }
}

// Replies only when a request changes something, so two ends cannot keep acknowledging each other.
// A DO for an option already on gets no answer, and an unsupported option is refused once, with
// repeats ignored.
void Client::Negotiate(std::uint8_t verb, std::uint8_t option, ServerInput& out) {
    negotiated_ = true;
    switch (verb) {
    case kDo:
        if (option == kOptionComPort) {
            // Set by DO and DONT alike, so that a refusal can be told from silence; local_ holds
            // which it was.
            comPortAnswered_ = true;
        }
        if (WeOffer(option)) {
            if (!local_[option]) {
                local_.set(option);
                if (!localAsked_[option]) {
                    Push3(out.reply, kWill, option);
                }
            }
            localAsked_.reset(option);
        } else if (!localRefused_[option]) {
            localRefused_.set(option);
            Push3(out.reply, kWont, option);
        }
        break;
    case kDont:
        if (option == kOptionComPort) {
            comPortAnswered_ = true;
        }
        if (local_[option]) {
            // For COM-PORT-OPTION this also turns ComPortAccepted false again, while
            // ComPortAnswered stays true.
            local_.reset(option);
            Push3(out.reply, kWont, option);
        }
        localAsked_.reset(option);
        break;
    case kWill:
        if (WeAccept(option)) {
            if (!remote_[option]) {
                remote_.set(option);
                if (!remoteAsked_[option]) {
                    Push3(out.reply, kDo, option);
                }
            }
            remoteAsked_.reset(option);
        } else if (!remoteRefused_[option]) {
            remoteRefused_.set(option);
            Push3(out.reply, kDont, option);
        }
        break;
    case kWont:
        if (remote_[option]) {
            remote_.reset(option);
            Push3(out.reply, kDont, option);
        }
        remoteAsked_.reset(option);
        break;
    default:
        break;
    }
}

void Client::Subnegotiation(ServerInput& out) {
    // Needs the option byte and a command byte; without this check the subtraction below could
    // wrap around.
    if (sb_.size() < 2 || sb_[0] != kOptionComPort) {
        return;
    }
    const std::uint8_t command = sb_[1];
    const std::size_t valueSize = sb_.size() - 2;
    const std::uint8_t* value = sb_.data() + 2;
    switch (command) {
    case kServerOffset + kNotifyModemstate:
        if (valueSize >= 1) {
            out.modemStates.push_back(value[0]);
        }
        break;
    case kServerOffset + kNotifyLinestate:
        if (valueSize >= 1) {
            out.lineStates.push_back(value[0]);
        }
        break;
    case kServerOffset + kFlowcontrolSuspend:
        // A later suspend or resume in the same batch overwrites this, so the last one counts.
        out.suspended = true;
        break;
    case kServerOffset + kFlowcontrolResume:
        out.suspended = false;
        break;
    case kServerOffset + kSetBaudrate:
        if (valueSize >= 4) {
            // Most significant byte first: 0, 1, 194, 0 gives 115200. The widening to 32 bits
            // unsigned keeps a first byte of 128 or more from overflowing a signed int.
            confirmedBaudrate_ = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                                 (std::uint32_t{value[2]} << 8) | value[3];
        }
        break;
    default: // the other confirmations change nothing here
        break;
    }
}

void Client::AppendData(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t size) {
    // A minimum only, as each 255 takes two places. `bytes` must not point into `out`, whose
    // storage may move as it grows.
    out.reserve(out.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == kIac) {
            out.push_back(kIac);
        }
    }
}

void Client::AppendCommand(std::vector<std::uint8_t>& out, std::uint8_t command, const std::uint8_t* value,
                           std::size_t size) {
    out.push_back(kIac);
    out.push_back(kSb);
    out.push_back(kOptionComPort);
    out.push_back(command);
    // Only the value can hold a 255 that needs doubling; the framing IACs must stay single.
    // Command 12 with value 3 becomes 255 250 44 12 3 255 240.
    AppendData(out, value, size);
    out.push_back(kIac);
    out.push_back(kSe);
}

void Client::AppendBaudrate(std::vector<std::uint8_t>& out, std::uint32_t rate) {
    // Splits by shifts, so the order does not depend on the host: 9600 becomes 0, 0, 37, 128.
    const std::uint8_t value[4] = {static_cast<std::uint8_t>(rate >> 24),
                                   static_cast<std::uint8_t>(rate >> 16),
                                   static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate)};
    AppendCommand(out, kSetBaudrate, value, sizeof value);
}

} // namespace doliva::serial::rfc2217
