/*
 * Gives the frame's commands and tool bars one fixed number each, so that the code raising a
 * command and the code handling it agree on which is meant. An id travels as a plain int: the edit
 * bench hands kEditUndo to the frame's OnCommand, and CCommandRegistry keeps handlers and state
 * rules in a map under such ids. The command values must stay distinct, because a second
 * registration under a number replaces the first. Being constexpr, they can also serve as case
 * labels and array elements.
 */
#pragma once

// The command ids of the main frame: every menu item, tool-bar button and
// accelerator reaches the frame as one of these numbers.
namespace commands {

// File
inline constexpr int kFileNew = 57600;
// The numbers do not follow the order of the list: 57601 here is followed by 33046 and then 57603.
// Reach a command by its name, not by adding to a neighbour's number.
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileRecentFiles = 33046;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileExportNoteText = 33050;
inline constexpr int kFileImportNoteText = 33044;
inline constexpr int kFileImportMusicXml = 33038;
inline constexpr int kFileExportMidi = 33005;
inline constexpr int kFileRecordMp3 = 33013;
inline constexpr int kFileExportPictures = 32994;
inline constexpr int kFileFindBackups = 33040;
inline constexpr int kFileGetVersion = 33042;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFilePageSetup = 57606;
inline constexpr int kAppExit = 57665;

// Edit
inline constexpr int kEditUndo = 57643;
// One above undo. The edit bench runs undo before each timed redo, so that there is a step to
// redo, and undo again after it.
inline constexpr int kEditRedo = 57644;
inline constexpr int kEditSelect = 32942;
inline constexpr int kEditCut = 57635;
// Copy is one below cut, the reverse of their order here, so the registry, which walks its map by
// ascending id, comes to copy's rules first.
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditDelete = 32850;
inline constexpr int kEditInsertDurations = 32856;

// Score
inline constexpr int kScoreLayout = 32974;
inline constexpr int kScoreType = 33027;
inline constexpr int kScoreTitleInfo = 32992;
inline constexpr int kScorePageNumber = 32996;
inline constexpr int kScoreTrackNames = 32998;
inline constexpr int kScoreBarsPerLine = 32976;
inline constexpr int kScoreRulerMode = 32978;
inline constexpr int kScoreTrackSettings = 32980;
inline constexpr int kScoreTrackSelection = 32982;
inline constexpr int kScoreMeasureProperties = 32984;
inline constexpr int kScoreRowProperties = 32990;
inline constexpr int kScoreSystemProperties = 32986;
inline constexpr int kScoreInstrumentGroups = 33032;
inline constexpr int kScoreDrumConversion = 33001;
inline constexpr int kScoreBatchSymbols = 33003;
inline constexpr int kScoreQuantisation = 33025;

// Play
inline constexpr int kPlayTransportPanel = 33029;
inline constexpr int kPlayToStart = 32822;
inline constexpr int kPlayRewind = 32929;
inline constexpr int kPlayPlay = 32783;
inline constexpr int kPlayPause = 32785;
inline constexpr int kPlayStop = 32784;
inline constexpr int kPlayForward = 32930;
inline constexpr int kPlayToEnd = 32821;
inline constexpr int kPlayRecord = 32889;
inline constexpr int kPlayLoop = 32875;

// Accompaniment
inline constexpr int kAccompConfigure = 32913;
inline constexpr int kAccompChordSelect = 32907;
inline constexpr int kAccompDrumSelect = 32908;
inline constexpr int kAccompStyleFromMidi = 33036;
inline constexpr int kAccompChordEditor = 32903;
inline constexpr int kAccompDrumEditor = 32904;
inline constexpr int kAccompAnalysisTool = 32925;

// Karaoke
inline constexpr int kKaraokeControl = 32939;
inline constexpr int kKaraokeSongList = 32940;

// Setting
inline constexpr int kSettingMidiDevices = 32819;
inline constexpr int kSettingAudioDevices = 33007;
inline constexpr int kSettingPlugins = 33009;
inline constexpr int kSettingKeyAndMeter = 32999;
inline constexpr int kSettingRepeats = 32883;
inline constexpr int kSettingMarks = 33034;
inline constexpr int kSettingTrackSound = 32888;
inline constexpr int kSettingTempo = 32820;
inline constexpr int kSettingVelocity = 32988;
inline constexpr int kSettingSkin = 33021;
inline constexpr int kSettingGlobalParameters = 33011;
inline constexpr int kSettingProject = 32915;
// The interface language, each item naming its language in that language.
inline constexpr int kSettingLanguageSimplified = 33901;
// The three language ids run on without a gap, 33901 to 33903, apart from the other settings,
// whose highest number is 33034.
inline constexpr int kSettingLanguageTraditional = 33902;
inline constexpr int kSettingLanguageEnglish = 33903;

// Window
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kWindowScrollView = 32774;
inline constexpr int kWindowPageView = 32947;
inline constexpr int kWindowTracks = 32775;
inline constexpr int kWindowMidiKeyboard = 32892;
inline constexpr int kWindowOnline = 33017;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTileHorizontally = 57651;
inline constexpr int kWindowTileVertically = 57652;
inline constexpr int kWindowRefresh = 33023;

// Help
inline constexpr int kHelpContents = 32815;
inline constexpr int kAppAbout = 57664;

// The print-preview bar.
inline constexpr int kPreviewPrevPage = 32834;
inline constexpr int kPreviewNextPage = 32835;
inline constexpr int kPreviewZoomIn = 32840;
inline constexpr int kPreviewZoomOut = 32841;
// Follows the next-page id directly, 32836 after 32835, while the zoom pair lies apart at 32840
// and 32841.
inline constexpr int kPreviewClose = 32836;

// F6 and Shift+F6: accelerators whose keys the frame's key filter takes first.
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;

// The tool bars.
inline constexpr int kMainToolBar = 128;
// Stands second in kFrameToolBars although its number is above the transport bar's 252: that array
// gives positions, so sorting it by id would swap the two bars.
inline constexpr int kWindowToolBar = 253;
inline constexpr int kTransportToolBar = 252;
// Left out of kFrameToolBars, so code that walks that array does not reach the preview bar.
inline constexpr int kPreviewToolBar = 254;
// The frame's bars, in their order below the menu bar.
inline constexpr int kFrameToolBars[] = {kMainToolBar, kWindowToolBar, kTransportToolBar};

} // namespace commands
