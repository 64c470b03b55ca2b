-- A small shop: customers order products through employees, shippers deliver.
-- Eight tables, seven foreign keys. Statements end with ";" at the end of a line.
CREATE TABLE Categories (
    ID INTEGER PRIMARY KEY,
    NAME VARCHAR(40) NOT NULL,
    DESCRIPTION VARCHAR(200)
);
CREATE TABLE Suppliers (
    ID INTEGER PRIMARY KEY,
    COMPANY VARCHAR(60) NOT NULL,
    CONTACT VARCHAR(60),
    CITY VARCHAR(40),
    COUNTRY VARCHAR(40)
);
CREATE TABLE Products (
    ID INTEGER PRIMARY KEY,
    NAME VARCHAR(60) NOT NULL,
    CATEGORY_ID INTEGER REFERENCES Categories(ID),
    SUPPLIER_ID INTEGER REFERENCES Suppliers(ID),
    PRICE NUMERIC(10,2),
    IN_STOCK INTEGER
);
CREATE TABLE Customers (
    ID INTEGER PRIMARY KEY,
    NAME VARCHAR(60) NOT NULL,
    CITY VARCHAR(40),
    COUNTRY VARCHAR(40),
    SINCE DATE
);
CREATE TABLE Employees (
    ID INTEGER PRIMARY KEY,
    FIRST_NAME VARCHAR(30),
    LAST_NAME VARCHAR(30) NOT NULL,
    HIRED DATE
);
CREATE TABLE Shippers (
    ID INTEGER PRIMARY KEY,
    COMPANY VARCHAR(60) NOT NULL,
    PHONE VARCHAR(24)
);
CREATE TABLE Orders (
    ID INTEGER PRIMARY KEY,
    CUSTOMER_ID INTEGER REFERENCES Customers(ID),
    EMPLOYEE_ID INTEGER REFERENCES Employees(ID),
    SHIPPER_ID INTEGER REFERENCES Shippers(ID),
    ORDERED DATE,
    SHIPPED DATE
);
CREATE TABLE OrderItems (
    ID INTEGER PRIMARY KEY,
    ORDER_ID INTEGER REFERENCES Orders(ID),
    PRODUCT_ID INTEGER REFERENCES Products(ID),
    QUANTITY INTEGER,
    PRICE NUMERIC(10,2)
);
INSERT INTO Categories VALUES (1, 'Tea', 'Leaves and blends'), (2, 'Coffee', 'Beans, whole or ground'), (3, 'Cups', NULL);
INSERT INTO Suppliers VALUES (1, 'Highland Estates', 'M. Rao', 'Kandy', 'Sri Lanka'), (2, 'Roastery Nord', 'K. Lind', 'Malmo', 'Sweden');
INSERT INTO Products VALUES (1, 'Breakfast tea', 1, 1, 4.50, 120), (2, 'Green tea', 1, 1, 5.20, 80), (3, 'Dark roast', 2, 2, 7.90, 40), (4, 'Mug', 3, 2, 9.00, 15);
INSERT INTO Customers VALUES (1, 'Ames Bakery', 'Leeds', 'UK', '2019-04-01'), (2, 'Cafe Rondo', 'Graz', 'Austria', '2021-09-15'), (3, 'J. Ortiz', 'Porto', 'Portugal', '2023-01-20');
INSERT INTO Employees VALUES (1, 'Nora', 'Bell', '2018-02-01'), (2, 'Sam', 'Okafor', '2020-06-10');
INSERT INTO Shippers VALUES (1, 'Swift Parcel', '+44 20 7946 0000'), (2, 'Blue Van', '+43 316 000 000');
INSERT INTO Orders VALUES (1, 1, 1, 1, '2024-03-02', '2024-03-04'), (2, 2, 2, 2, '2024-03-05', NULL), (3, 1, 2, 1, '2024-03-09', '2024-03-10');
INSERT INTO OrderItems VALUES (1, 1, 1, 10, 4.50), (2, 1, 4, 2, 9.00), (3, 2, 3, 5, 7.90), (4, 3, 2, 8, 5.20);
