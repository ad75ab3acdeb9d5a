#pragma once
// The twelve mails of the mailbox. A mail arrives as the story goes on: mail 1 is there
// from the start, mails 2 … 10 come with chapters 11 … 19 (one a chapter, from the way
// into the network on), and mails 11 and 12 come together with the ending. Mail 12
// carries the banner of the maker's other apps.
//
// Each mail has its sender (a ぴぶ, a program that was saved, or the computer's owner,
// who never quite notices the lawn), the line shown in the list, and its body, broken
// into lines ("\n") that each fit the width of the mail's page.
namespace content::text {

enum class MailFrom {
    Pibu,     // ぴぶ `who` (1 … 10)
    Program,  // the program of stage `who` (1 … 10)
    Owner,    // the computer's owner
};

struct Mail {
    MailFrom kind;
    int who;
    const char* from;     // the sender's name as the list shows it
    const char* subject;  // the list line
    const char* body;
};

constexpr int kMailCount = 12;
// Mails 1 … 12 (index 0 is mail 1).
extern const Mail kMails[kMailCount];

}  // namespace content::text
