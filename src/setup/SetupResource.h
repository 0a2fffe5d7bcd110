// Resource ids of the setup program, shared by its resource script and its code.
#pragma once

#define IDI_SETUP 1
#define IDD_WIZARD 100
#define IDR_MONITOR_EXE 201
#define IDR_DEMO_EXE 202
#define IDR_README 203
#define IDR_UNINSTALLER 204

#define IDC_BACK 3
#define IDC_HEADING 1001
#define IDC_TEXT 1002
#define IDC_STARTUP 1003
#define IDC_FOLDER 1004
#define IDC_BROWSE 1005
#define IDC_SPACE 1006
#define IDC_PROGRESS 1007
#define IDC_LOG 1008
#define IDC_RUN_NOW 1009
#define IDC_SETUP_ICON 1010
#define IDC_STATUS 1011

// Texts: the wizard's pages (heading, text), in the order of SetupWizard::Page
#define IDS_PAGE_HEADING 300
#define IDS_PAGE_TEXT 320
// Buttons
#define IDS_NEXT 340
#define IDS_INSTALL 341
#define IDS_FINISH 342
#define IDS_UNINSTALL 343
#define IDS_CLOSE 344
// Captions and questions
#define IDS_INSTALL_CAPTION 350
#define IDS_UNINSTALL_CAPTION 351
#define IDS_QUIT_SETUP 352
#define IDS_REMOVE_SETTINGS 353
#define IDS_SETTINGS_REMOVED 354
#define IDS_BROWSE_TITLE 355
#define IDS_SPACE_REQUIRED 356
#define IDS_CANNOT_START 357
#define IDS_UNKNOWN_ARGUMENT 358
#define IDS_DLL_MISSING 359
#define IDS_BUSY 360
#define IDS_NO_FOLDER_RIGHTS 361
#define IDS_NO_MACHINE_RIGHTS 362
#define IDS_FOLDER_NOT_EMPTY 363
#define IDS_FOLDER_OTHER_PROGRAM 364
// Results
#define IDS_INSTALL_FAILED 370
#define IDS_INSTALL_FAILED_TEXT 371
#define IDS_INSTALL_DONE 372
#define IDS_INSTALL_DONE_TEXT 373
#define IDS_UNINSTALL_DONE 374
#define IDS_UNINSTALL_DONE_TEXT 375
#define IDS_UNINSTALL_RESTART_TEXT 376
#define IDS_UNINSTALL_FAILED 377
#define IDS_UNINSTALL_FAILED_TEXT 378
// The log and the failures of a step
#define IDS_CLOSING 400
#define IDS_INSTALLED 401
#define IDS_CREATED_SHORTCUT 402
#define IDS_DELETED 403
#define IDS_DELETED_AT_NEXT_START 404
#define IDS_COULD_NOT_DELETE 405
#define IDS_REMOVED 406
#define IDS_COULD_NOT_REMOVE 407
#define IDS_KEPT_CHANGED 408
#define IDS_ENTRY_ADDED 409
#define IDS_ENTRY_REMOVED 410
#define IDS_ENTRY_KEPT 411
#define IDS_NOT_THE_INSTALLED_COPY 412
#define IDS_KEPT_UNREADABLE 413
#define IDS_CANNOT_CREATE_FOLDER 420
#define IDS_CANNOT_WRITE_FILE 421
#define IDS_FILE_READ_ONLY 422
#define IDS_FILE_IN_USE 423
#define IDS_SWAP_FAILED 424
#define IDS_CANNOT_CREATE_MENU 425
#define IDS_CANNOT_CREATE_SHORTCUT 426
#define IDS_CANNOT_WRITE_ENTRY 427
#define IDS_RESTART_FIRST 428
// The folder page's problems, in the order of FolderProblem
#define IDS_FOLDER_PROBLEM 440
// The Start menu's folder and shortcuts (in the order of MenuShortcuts; the log-on shortcut is the
// first), and the name in Add/Remove Programs
#define IDS_MENU_FOLDER 450
#define IDS_SHORTCUT_MONITOR 451
#define IDS_SHORTCUT_DEMO 452
#define IDS_SHORTCUT_HELP 453
#define IDS_SHORTCUT_UNINSTALL 454
#define IDS_DISPLAY_NAME 455
