# The application services the engine offers besides the main loop: opening a
# web address in the browser and finding the user's data folder. Included
# from this folder's CMakeLists.txt (and by the tests when that is absent).
add_library(nl_app_services STATIC
  ${CMAKE_CURRENT_LIST_DIR}/url_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_folder.cpp)
target_link_libraries(nl_app_services PUBLIC nl_warnings nl_core PRIVATE fmt::fmt)
