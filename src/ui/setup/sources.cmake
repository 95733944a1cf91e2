target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InstallFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmSetUTC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
)
# The About window's web page, chosen at build time.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp PROPERTIES
    COMPILE_DEFINITIONS "KELVORAN_WEB_PAGE=\"${KELVORAN_WEB_PAGE}\"")
