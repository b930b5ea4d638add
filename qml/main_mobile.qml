import CommonUI

MainWindow {}
