target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FreqFind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationFind.cpp
)
