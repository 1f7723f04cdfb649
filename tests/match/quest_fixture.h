// QUEST.DAT texts for the tests, built block by block.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hw::test {

struct QuestBlock {
    std::vector<std::string> profile;  // wording about the member
    std::vector<std::string> match;    // wording about the partner; none: not asked for matches
    std::vector<std::string> answers;
};

// CR LF lines. Line 2 counts the blocks with match wording unless given.
inline std::string questDat(const std::vector<QuestBlock>& blocks, std::optional<int> matchCount = std::nullopt)
{
    int matching = 0;
    for (const QuestBlock& b : blocks) matching += b.match.empty() ? 0 : 1;
    std::string s = std::to_string(blocks.size()) + "\r\n" + std::to_string(matchCount.value_or(matching)) + "\r\n";
    auto lines = [&s](const std::vector<std::string>& ls) {
        for (const std::string& l : ls) s += l + "\r\n";
    };
    for (const QuestBlock& b : blocks) {
        s += std::to_string(b.profile.size()) + "\r\n" + std::to_string(b.match.size()) + "\r\n" +
             std::to_string(b.answers.size()) + "\r\n";
        lines(b.profile);
        lines(b.match);
        lines(b.answers);
    }
    return s;
}

// A block with n answers named "Answer 1" ... "Answer n".
inline QuestBlock numberedBlock(std::string profile, std::string match, int n)
{
    QuestBlock b{{std::move(profile)}, {}, {}};
    if (!match.empty()) b.match.push_back(std::move(match));
    for (int i = 1; i <= n; ++i) b.answers.push_back("Answer " + std::to_string(i));
    return b;
}

}  // namespace hw::test
