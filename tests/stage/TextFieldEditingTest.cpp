// Typing into an input field and editing it, with text beyond the basic plane
// (emoji, rare ideographs), whose characters take two UTF-16 units each.
#include <gtest/gtest.h>

#include <ostream>

#include "StageFixture.h"
#include "stage/TextField.h"

namespace {

// A key press or a piece of typed text, in the order the user gives them.
struct Input {
    int key = 0;  // a Qt key for editKey, or 0 for typed text
    QString text;
};

Input typed(const QString& text) {
    return {0, text};
}
Input key(int qtKey) {
    return {qtKey, {}};
}

struct EditCase {
    const char* name;
    std::vector<Input> inputs;
    QString expected;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kTrain = QString::fromUcs4(U"\U0001F686");      // a train, outside the BMP
const QString kIdeograph = QString::fromUcs4(U"\U0002000B");  // a CJK extension B ideograph
const QString kLoneHigh = QString(QChar(0xD83D));             // half of a pair, alone
const QString kLoneLow = QString(QChar(0xDE86));

const EditCase kCases[] = {
    {"EmojiAlone", {typed(kTrain)}, kTrain},
    {"EmojiAmongWords", {typed("Roma " + kTrain + " Termini")}, "Roma " + kTrain + " Termini"},
    {"IdeographBeyondTheBasicPlane", {typed(kIdeograph + "站")}, kIdeograph + "站"},
    {"ControlCharactersAreDropped", {typed("Fi\nren\tze\x01")}, "Firenze"},
    {"LoneSurrogatesAreDropped", {typed("a" + kLoneHigh + "b" + kLoneLow)}, "ab"},
    {"BackspaceRemovesAWholeEmoji", {typed("a" + kTrain), key(Qt::Key_Backspace)}, "a"},
    {"DeleteRemovesAWholeEmoji",
     {typed(kTrain + "b"), key(Qt::Key_Home), key(Qt::Key_Delete)},
     "b"},
    {"CaretStepsOverAWholeEmoji",
     {typed("a" + kTrain + "b"), key(Qt::Key_Left), key(Qt::Key_Left), typed("X"),
      key(Qt::Key_Right), typed("Y")},
     "aX" + kTrain + "Yb"},
};

class TextFieldEditing : public StageTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextFieldEditing, KeepsWholeCharacters) {
    TextField field;
    field.setType(TextField::Type::Input);
    stage().addChild(&field);
    stage().setFocus(&field);
    for (const Input& in : GetParam().inputs) {
        if (in.key)
            stage().editKey(in.key);
        else
            stage().typeText(in.text);
    }
    EXPECT_EQ(field.text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldEditing, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
