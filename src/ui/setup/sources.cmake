target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InstallFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmSetUTC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
)
