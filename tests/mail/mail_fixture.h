// A club of two members, John (record 2) and Mary (record 3), for calls that send and
// read mail, and the mail files' bytes built by hand.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/mail_files.h"
#include "tests/match/quest_fixture.h"
#include "tests/rig/door_rig.h"
#include "tests/rig/member_fixture.h"

namespace hw::test {

inline std::string single(float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}

inline std::string padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

// MSGS.DAT record 1 and MSGS.IDX record 1: the next free value and nothing else.
inline std::string datHeader(float nextFree) { return single(nextFree) + std::string(100, '\0'); }
inline std::string idxHeader(float nextFree) { return single(nextFree) + std::string(132, '\0'); }
// A line record as the door writes it: the file's next free after its message first.
inline std::string lineRecord(float fileNextFree, bool more, const std::string& text)
{
    return single(fileNextFree) + single(more ? 99999.0f : 0.0f) + padded(text, 96);
}
inline std::string messageRecord(float firstLine, const std::string& from, const std::string& to,
                                 const std::string& date, const std::string& time, const std::string& subject,
                                 float state)
{
    return std::string(4, '\0') + single(firstLine) + padded(from, 32) + padded(to, 32) + date + time +
           padded(subject, 45) + single(state);
}

inline TestMember john()
{
    TestMember m;
    m.record.answers = "ABC" + std::string(72, ' ');
    return m;
}

inline TestMember mary()
{
    TestMember m;
    m.record.name = "MARY JONES";
    m.record.password = "ROSE";
    m.record.city = "Lakeside, OR";
    m.record.answers = "BAB" + std::string(72, ' ');
    return m;
}

// One question of the sysop's after the three built in.
inline std::string clubQuestions()
{
    return questDat({numberedBlock("Do you like cats?", "Should your partner like cats?", 2)});
}

inline DropFile dropFor(const std::string& name, int node = 1)
{
    DropFile drop;
    drop.line(4) = std::to_string(node);
    drop.line(10) = name;
    return drop;
}

// Logs on with the password and presses the key the mail check waits for.
inline void logOn(DoorRig& rig, const std::string& password)
{
    rig.expect("Password:").send(password + "\r").expect("since your last log-on.").send(" ").expect("Command? ");
}

// The send command typed through to Save, with a recipient who is found.
inline void sendMail(DoorRig& rig, const std::string& to, const std::string& subject,
                     const std::vector<std::string>& lines)
{
    rig.send("D\r").expect("Send Message TO: ").send(to + "\r").expect("45 letters max.) ").send(subject + "\r");
    rig.expect("on a vacant line to terminate text entry.");
    for (const std::string& l : lines) rig.send(l + "\r");
    rig.send("\r").expect("Editor Command? ").send("S\r").expect("Saving Your Message ......... Saved!");
}

// Stores a message as another node would, straight into the pair in `dir`.
inline void storeDirectly(const std::string& dir, const NewMessage& m)
{
    FileLayer files;  // the other node's
    RecordFile dat(files, dir + "/MSGS.DAT", kMsgsDatLength), idx(files, dir + "/MSGS.IDX", kMsgsIdxLength);
    ensureMailHeader(dat);
    ensureMailHeader(idx);
    storeMessage(dat, idx, m);
}

}  // namespace hw::test
