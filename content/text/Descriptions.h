#pragma once
// The description texts of the encyclopedias: one per stage (the program that turned
// into a virus) and one per creature. Lines are separated by "\n"; the first line is a
// catchphrase in 『』.
//
// The creatures, for whoever draws them (one silhouette, own colour and one feature):
//   1 若草色, a sprout         2 水色, floppy ears          3 黄色, a flag antenna
//   4 白, square glasses       5 オレンジ, a note-shaped tail 6 赤, one small horn
//   7 青, a bird-feather crest 8 ピンク, heart cheeks       9 むらさき, cat ears
//  10 茶色, ｗ-shaped eyebrows
// ぴぶ n+1号 comes to the lawn from the program of stage n.
namespace content::text {

// Index 0 is the empty text; stages 1 … 10.
extern const char* const kStageSetsumei[11];
// Creatures 0 … 9 (ぴぶ１号 … ぴぶ１０号).
extern const char* const kPibuSetsumei[10];

}  // namespace content::text
